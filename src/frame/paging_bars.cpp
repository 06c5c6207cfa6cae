// showpage and ShowListPage, the two paging bars that the review, class,
// consultation, collection and withdrawal lists write under their rows.
#include "frame/paging_bars.h"

#include "frame/escape.h"
#include "frame/setup.h"

#include <string>

namespace lanteva {

namespace {

std::string page_link(const std::string& filename, std::int32_t page, std::string_view caption) {
  return "<a href=" + filename + "?page=" + std::to_string(page) + ">" + std::string(caption) + "</a>";
}

// A number of the browser pager's call, as the script reads it; a value that
// is not a number would be script text, so it is refused.
std::string script_number(const Variant& value) {
  const auto number = TryCDbl(value);
  if (!number) {
    throw VbError("Type mismatch: ShowListPage takes numbers for the page, the page count, the record "
                  "count and the page size, not \"" + text_of(value) + "\"");
  }
  return text_of(Variant(*number));
}

}  // namespace

// Written byte for byte as the lists have always shown it: unquoted link
// addresses, the paragraph left open, and "条评论" on every list.
void setup::showpage(Variant& totalnumber, Variant& MaxPerPage, Variant& filename) {
  const std::int32_t total = CLng(totalnumber);
  const std::int32_t per_page = CLng(MaxPerPage);
  if (per_page == 0) throw VbError("Division by zero: showpage needs a page size of at least 1");
  const std::int32_t pages = total / per_page + (total % per_page != 0 ? 1 : 0);
  const std::int32_t page = CLng(currentPage);
  const std::string file = text_of(filename);

  std::string bar = "<p align='center'>&nbsp;";
  if (page < 2) {
    bar += "<font color='#000080'>首页 上一页</font>&nbsp;";
  } else {
    bar += page_link(file, 1, "首页") + "&nbsp;";
    bar += page_link(file, page - 1, "上一页") + "&nbsp;";
  }
  if (pages - page < 1) {
    bar += "<font color='#000080'>下一页 尾页</font>";
  } else {
    bar += page_link(file, page + 1, "下一页") + " " + page_link(file, pages, "尾页");
  }
  bar += "<font color='#000080'>&nbsp;页次：</font><strong><font color=red>" + std::to_string(page) +
         "</font><font color='#000080'>/" + std::to_string(pages) + "</strong>页</font> ";
  bar += "<font color='#000080'>&nbsp;共<b>" + std::to_string(total) + "</b>条评论 <b>" +
         std::to_string(per_page) + "</b>条评论/页</font> ";
  Response->Write(bar);
}

namespace frame {

// The keys and names the lists pass come out as written.
std::string list_pager_script(const Variant& page, const Variant& pages, const Variant& records,
                              const Variant& per_page, std::string_view link, std::string_view list_name) {
  return "<script>ShowListPage(" + script_number(page) + "," + script_number(pages) + "," + script_number(records) +
         "," + script_number(per_page) + ",'" + script_block_string_escape(link) + "','" +
         script_block_string_escape(list_name) + "');</script>\r\n";
}

}  // namespace frame

void setup::ShowListPage(Variant currentPage, Variant Pcount, Variant totalrec, Variant PageNum,
                         Variant strLink, Variant ListName) {
  Response->Write(frame::list_pager_script(currentPage, Pcount, totalrec, PageNum, text_of(strLink),
                                           text_of(ListName)));
}

}  // namespace lanteva
