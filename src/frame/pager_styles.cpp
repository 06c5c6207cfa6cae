/*
 * Builds the pagers that lists write under their rows. Each factory ending in _pager takes the
 * settings of a style and returns a closure that keeps its own copy of them and writes the markup
 * from the total, page and page size of the ListShown it is given. Settings of type string_view
 * are copied as views, so their text must outlive the closure. showpage_bar and browser_pager_call
 * return plain text instead, which lets the component's own methods share them with the lists.
 */
#include "frame/pager_styles.h"

#include "frame/escape.h"
#include "frame/page_menu.h"

namespace lanteva::frame {

namespace {

std::string number(long value) { return std::to_string(value); }

std::string showpage_link(std::string_view filename, std::int32_t page, std::string_view caption) {
  return "<a href=" + std::string(filename) + "?page=" + std::to_string(page) + ">" + std::string(caption) + "</a>";
}

// A number of the browser pager's call, as the script reads it; a value that
// is not a number would be script text, so it is refused.
std::string script_number(const Variant& value) {
  // The number is written back from the parsed double, not from the text given, so none of the
  // caller's own characters reach the script.
  const auto number = TryCDbl(value);
  if (!number) {
    throw VbError("Type mismatch: ShowListPage takes numbers for the page, the page count, the record "
                  "count and the page size, not \"" + text_of(value) + "\"");
  }
  return text_of(Variant(*number));
}

}  // namespace

PagerWriter footer_pager(ListPager pager) {
  // The lambda is mutable because each call puts the list's page size into the captured pager
  // before footer is asked for its text.
  return [pager](Html& out, const ListShown& shown) mutable {
    pager.page_size = static_cast<std::int32_t>(shown.page_size);
    out.raw(pager.footer(static_cast<std::int32_t>(shown.total), static_cast<std::int32_t>(shown.page)));
  };
}

PagerWriter group_pager(GroupPager pager) {
  return [pager](Html& out, const ListShown& shown) {
    const long pages = shown.pages();
    const long page = pages == 0 ? 1 : shown.page;  // an empty list is on page 1 whatever was asked
    // Only a list of exactly one page leaves here. An empty list has 0 pages and goes on with page
    // 1: it gets the captions without links and no page numbers.
    if (pages == 1) {
      out.raw(pager.lone_cell);
      return;
    }
    const auto link = [&](long target, const std::string& text, std::string_view title = "") {
      std::vector<std::pair<std::string, std::string>> keys{{"page", number(target)}};
      // The page key comes first and the pager's own keys follow, the reverse of page_key_last.
      for (const LinkKey& key : pager.link_keys) keys.emplace_back(key.name, key.value);
      out.raw("<a href=\"").href({pager.address, std::move(keys)}).raw("\"");
      if (!title.empty()) out.raw(" title=\"").raw(title).raw("\"");
      out.raw(">").raw(text).raw("</a>");
    };
    out.raw(pager.first_cell).raw("共 " + number(pages) + " 页 当前为第 " + number(page) + "页");
    out.raw("</td><td align=\"center\">");
    if (page == 1) {
      out.raw("首页| 上一页| ");
    } else {
      link(1, "首页");
      out.raw("|");
      link(page - 1, "上一页");
      out.raw("|");
    }
    // Groups count from 0, and the 1 taken off keeps a multiple of ten in the group it closes:
    // page 10 gives group 0 with numbers 1 to 10, page 11 gives group 1 with 11 to 20.
    const long group = (page - 1) / 10;
    if (group == 0) {
      out.raw("&lt;&lt;&lt; ");
    } else {
      // Leads to the last page of the group before: from page 25, in group 2, it goes to page 20.
      link(10 * group, "<b>&lt;&lt;&lt;</b>", "前10页");
      out.raw(" ");
    }
    for (long n = 10 * group + 1; n <= 10 * group + 10 && n <= pages; ++n) {
      if (n == page) {
        out.raw(" <b>" + number(n) + "</b> ");
      } else {
        link(n, "<b>" + number(n) + "</b>");
        out.raw(" ");
      }
    }
    // The next group is linked only if its first page exists: from group 2 that is page 31, so a
    // list of 30 pages gets the plain text.
    if (pages >= 10 * group + 11) {
      link(10 * group + 11, "<b>&gt;&gt;&gt;</b>", "后10页");
      out.raw(" ");
    } else {
      out.raw("&gt;&gt;&gt; ");
    }
    if (page < pages) {
      link(page + 1, "下一页");
      out.raw("|");
      link(pages, "末页");
      out.raw(" ");
    } else {
      out.raw("下一页|末页 ");
    }
    out.raw("</td>");
  };
}

std::function<Link(long page)> page_key_last(Link list) {
  return [list = std::move(list)](long page) {
    // Each call works on a fresh copy; appending to the captured link would pile up one page key
    // after another.
    Link link = list;
    link.keys.emplace_back("page", number(page));
    return link;
  };
}

PagerWriter jump_pager(JumpPager pager) {
  return [pager](Html& out, const ListShown& shown) {
    const long total = shown.total, page = shown.page, pages = shown.pages();
    // The row number counts from 1 over the whole list: with 20 rows a page, page 3 starts at 20 *
    // 2 + 1 = 41. A page of 1 or less gives 1.
    const long first = page <= 1 ? 1 : shown.page_size * (page - 1) + 1;
    out.raw("<b>").raw(number(total)).raw(pager.total_words);
    out.raw("<b><font color=").raw(pager.colour).raw(">").raw(number(page)).raw("</font>/").raw(number(pages));
    out.raw(pager.after_pages).raw("当前从第<font color=").raw(pager.colour).raw(">").raw(number(first));
    out.raw("</font>").raw(pager.start_words);
    // The upper bound keeps a page number past the end from getting a previous link. With 0 pages
    // neither this test nor the next one holds, so an empty list has no links.
    if (page > 1 && page <= pages) {
      out.raw("<a href=\"").href(pager.page_link(page - 1)).raw("\">");
      // The link on the last page has a caption of its own: on page 5 of 5 it is previous_on_last,
      // on page 4 it is previous.
      out.raw(page < pages ? pager.previous : pager.previous_on_last).raw("</a>").raw(pager.after_link);
    }
    if (page >= 1 && page < pages) {
      out.raw("<a href=\"").href(pager.page_link(page + 1)).raw("\">").raw(pager.next).raw("</a>");
      out.raw(pager.after_link);
    }
    out.raw(pager.before_menu).raw("直接到第<select name=\"page\">");
    // Every page is an option, so a long list's menu is long: its text is
    // kept, not made for each page.
    write_page_options(out, pages);
    out.raw("</select>页 <input type=\"submit\" name=\"go\" value=\"Go\">");
    for (const auto& [name, value] : pager.hidden) {
      out.raw("<input type=\"hidden\" name=\"").text(name).raw("\" value=\"").text(value).raw("\">");
    }
  };
}

// Written byte for byte as the lists have always shown it: unquoted link
// addresses, the paragraph left open, and "条评论" on every list.
std::string showpage_bar(std::int32_t total, std::int32_t per_page, std::int32_t page, std::string_view filename) {
  // Has to come before the division and remainder below, which are undefined for zero.
  if (per_page == 0) throw VbError("Division by zero: showpage needs a page size of at least 1");
  // Rounds up: 41 rows at 20 a page give 2 + 1 = 3 pages, 40 rows give 2, and none give 0. Testing
  // the remainder avoids adding to the total, which could overflow.
  const std::int32_t pages = total / per_page + (total % per_page != 0 ? 1 : 0);
  std::string bar = "<p align='center'>&nbsp;";
  if (page < 2) {
    bar += "<font color='#000080'>首页 上一页</font>&nbsp;";
  } else {
    bar += showpage_link(filename, 1, "首页") + "&nbsp;";
    bar += showpage_link(filename, page - 1, "上一页") + "&nbsp;";
  }
  // Holds on the last page, past it and for an empty list: 0 pages on page 1 give -1, so the
  // captions stay plain.
  if (pages - page < 1) {
    bar += "<font color='#000080'>下一页 尾页</font>";
  } else {
    bar += showpage_link(filename, page + 1, "下一页") + " " + showpage_link(filename, pages, "尾页");
  }
  bar += "<font color='#000080'>&nbsp;页次：</font><strong><font color=red>" + std::to_string(page) +
         "</font><font color='#000080'>/" + std::to_string(pages) + "</strong>页</font> ";
  bar += "<font color='#000080'>&nbsp;共<b>" + std::to_string(total) + "</b>条评论 <b>" +
         std::to_string(per_page) + "</b>条评论/页</font> ";
  return bar;
}

PagerWriter showpage_pager(std::string filename) {
  return [filename](Html& out, const ListShown& shown) {
    out.raw(showpage_bar(static_cast<std::int32_t>(shown.total), static_cast<std::int32_t>(shown.page_size),
                         static_cast<std::int32_t>(shown.page), filename));
  };
}

// Only what could end the script string or the script is escaped, so the
// keys and names the lists pass come out as written.
std::string browser_pager_call(const Variant& page, const Variant& pages, const Variant& total,
                               const Variant& per_page, const Variant& link, const Variant& list_name) {
  // The whole call is built before it is returned, so a number refused by script_number leaves no
  // half-written script in the response.
  return "<script>ShowListPage(" + script_number(page) + "," + script_number(pages) + "," + script_number(total) +
         "," + script_number(per_page) + ",'" + script_block_string_escape(text_of(link)) + "','" +
         script_block_string_escape(text_of(list_name)) + "');</script>\r\n";
}

PagerWriter browser_pager(std::string link, std::string list_name) {
  return [link, list_name](Html& out, const ListShown& shown) {
    const auto page = static_cast<std::int32_t>(shown.total == 0 ? 0 : shown.page);
    out.raw(browser_pager_call(Variant(page), Variant(static_cast<std::int32_t>(shown.pages())),
                               Variant(static_cast<std::int32_t>(shown.total)),
                               Variant(static_cast<std::int32_t>(shown.page_size)), Variant(link), Variant(list_name)));
  };
}

}  // namespace lanteva::frame
