// The last wizard step: the run settings stored, then either the notice
// that the item is set up or the demonstration, which tries the item on
// one live article and shows what a run would cut, storing nothing.
#include "collection/tools/article_date.h"
#include "collection/collection_handlers.h"
#include "collection/collection_page.h"
#include "collection/items/item_cache.h"
#include "collection/tools/link_resolution.h"
#include "collection/tools/marker_cutting.h"
#include "collection/items/news_item.h"
#include "collection/state_tools.h"
#include "collection/tools/remote_fetch.h"
#include "collection/tools/value_checks.h"
#include "collection/tools/text_transforms.h"
#include "collection/wizard/wizard_parts.h"
#include "collection/wizard/wizard_saves.h"
#include "frame/html.h"
#include "frame/request_helpers.h"
#include "frame/setup.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/host/server_utility.h"
#include "platform/vb_text.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace lanteva {

namespace {

// Stores the run settings and then closes the wizard with either a finishing notice or a trial of
// the item on one article. item_step5 unpacks the item's row into a DemoItem, padding the marker
// lists so that they can be read by index. Demonstration::run finds the article's address, cuts
// out the fields, joins further pages and converts the content, and returns either a DemoArticle
// or the message of the failed step. write_article_view shows a finished article, while a message
// ends the page early. The storing comes before the query, so the trial uses the settings just
// saved.
constexpr std::string_view page_break = "[page_break]";
// Takes the place of page_break once all pages are joined, so that the reader can see where one
// page ends and the next begins.
constexpr std::string_view page_break_label =
    "<br><span class=t4><font color=red>此处是内容分页标签：[page_break]</font></span><br/>";

// The item's row unpacked for the trial. list_markers must hold at least 4 pieces and
// article_markers at least article_marker_pieces before run() is called, since it indexes them
// without checking.
struct DemoItem {
  std::string charset, list_url, remove_code, demo_url, rules;
  std::vector<std::string> list_markers, article_markers;
  std::int32_t page_mode = 0;
};

// What one trial yields. address is also the base for resolving the links and content addresses
// found in the article. date is a Variant because it holds either the formatted text cut from the
// page or the current time.
struct DemoArticle {
  std::string title, author, source, address, content;
  Variant date;
};

// An empty piece and a lone "0" both mean not set, as the form's hints tell the user. The test is
// exact, so "00" counts as set.
bool is_set(const std::string& piece) { return !piece.empty() && piece != "0"; }

// Lets a marker contain values already cut from the same article: "<b>{@NewsTitle}</b>" with the
// title Rain becomes "<b>Rain</b>". A value not yet known is passed as an empty string, which
// removes its placeholder, and the parent and child names are always removed.
std::string fill_placeholders(std::string code, const std::string& title, const std::string& author,
                              const std::string& source) {
  code = Replace(code, "{@NewsTitle}", title);
  code = Replace(code, "{@NewsAuthor}", author);
  code = Replace(code, "{@NewsComeFrom}", source);
  code = Replace(code, "{@ParentName}", "");
  return Replace(code, "{@ChildName}", "");
}

// An author or source: cut between its codes, or the fixed text of the end
// code when only that is set, or the fallback.
std::string cut_field(const std::string& page, const std::string& start, const std::string& end,
                      std::string_view fallback) {
  // A set start code decides the matter, even if the cut comes out empty. With start "0" and end
  // "Staff" the result is the fixed text "Staff"; with both unset it is the fallback.
  if (is_set(start)) return collection::check_html(Trim(collection::cut_fixed(page, start, end)));
  if (is_set(end)) return Trim(end);
  return std::string(fallback);
}

// Runs the trial for one item. It keeps references only, so the page and the item must outlive it.
class Demonstration {
 public:
  Demonstration(collection::CollectionPage& page, const DemoItem& item) : page_(page), item_(item) {}

  // The article as a run would cut it, or the message of the step that
  // failed.
  std::variant<DemoArticle, std::string> run() {
    const auto& m = item_.article_markers;
    DemoArticle a;
    if (Len(item_.demo_url) < 10) {
      // The fetched text goes through replace_trim because the markers did so too when item_step5
      // split them; the searches depend on both having had the same treatment.
      const std::string list_page = collection::replace_trim(fetch(item_.list_url));
      if (list_page.empty()) return std::string("获取远程信息出错！请确定你的远程列表URL输入无误。");
      const std::string area = collection::replaced_trim(
          collection::cut_fixed(list_page, item_.list_markers[0], item_.list_markers[1]));
      if (area.empty()) return std::string("获取远程列表出错！请确定你的远程列表开始和结束代码输入无误。");
      a.address = collection::format_remote_url(
          item_.list_url, collection::cut_fixed(area, item_.list_markers[2], item_.list_markers[3]));
      if (a.address.empty()) return std::string("获取远程连接出错！请确定你的连接开始和结束代码输入无误。");
    } else {
      a.address = Trim(Replace(item_.demo_url, "\"", ""));
    }

    const std::string article = collection::replace_trim(fetch(a.address));
    if (article.empty()) return std::string("获取远程信息出错！请确定你的远程连接代码输入无误。");
    // The title is tested after cleaning, so a cut of which nothing remains also fails. The
    // content is tested as cut, because it is still markup and is converted only further down.
    a.title = Trim(collection::check_html(collection::cut_fixed(article, m[0], m[1])));
    if (a.title.empty()) return std::string("获取标题代码出错！请确定你的代码输入正确。");
    a.content = collection::cut_fixed(article, m[2], m[3]);
    if (a.content.empty()) return std::string("获取文章内容代码出错！请确定你的代码输入正确。");

    // The order of author, source and date matters: each one's markers may use the values found
    // before it. The author's see only the title, the source's also the author, and the date's all
    // three.
    a.author = nostr(cut_field(article, fill_placeholders(m[4], a.title, "", ""),
                               fill_placeholders(m[5], a.title, "", ""), "佚名"));
    a.source = nostr(cut_field(article, fill_placeholders(m[6], a.title, a.author, ""),
                               fill_placeholders(m[7], a.title, a.author, ""), "不详"));
    // Without a start code the current time is taken; unlike an author or source, an end code
    // standing alone is not used as a fixed value.
    if (is_set(m[8])) {
      const std::string start = fill_placeholders(m[8], a.title, a.author, a.source);
      const std::string end = fill_placeholders(m[9], a.title, a.author, a.source);
      a.date = Variant(collection::formatime(
          Trim(nostr(collection::check_html(collection::cut_fixed(article, start, end))))));
    } else {
      a.date = Variant(Now());
    }

    // All four paging markers must be set, as two enclose the page list and two each link in it.
    // Mode 1 looks for the list inside the content already cut; a higher mode searches the whole
    // article page.
    if (item_.page_mode > 0 && is_set(m[10]) && is_set(m[11]) && is_set(m[12]) && is_set(m[13])) {
      add_further_pages(a, item_.page_mode == 1 ? a.content : article);
    }
    // Runs after the further pages are joined, so they are converted together with the first one,
    // and the replacement rules below then work on the converted text.
    a.content = collection::html2ubb(a.content, item_.remove_code);
    a.content = collection::format_item_content_url(page_.state, a.content, a.address);
    // The rules touch the content and the source only; title and author stay as they were cut.
    if (!item_.rules.empty()) {
      a.content = collection::replace_class(a.content, item_.rules);
      a.source = collection::replace_class(a.source, item_.rules);
    }
    // Left until the end so that the placeholders above are filled with the title as it was cut.
    a.title = nostr(a.title);
    return a;
  }

 private:
  std::string fetch(const std::string& address) {
    return collection::get_remote_data(address, item_.charset, page_.server.fetch_policy);
  }

  static std::string nostr(const std::string& text) { return collection::check_nostr(text); }

  // The article's further pages, each joined by the visible page label; a
  // page that cannot be had is left out.
  void add_further_pages(DemoArticle& a, const std::string& source) {
    const auto& m = item_.article_markers;
    const std::string page_list = collection::replace_trim(collection::cut_fixate(source, m[10], m[11]));
    // This return and the next leave a.content as cut, without the check_match call at the end.
    if (page_list.empty()) return;
    const std::string links = collection::find_match(page_list, m[12], m[13]);
    if (links.empty()) return;
    std::string further;
    for (const std::string& link : Split(links, "|||")) {
      const std::string address = collection::format_remote_url(a.address, link);
      if (LCase(address) == LCase(a.address) || Len(address) <= 8) continue;
      const std::string next = collection::replace_trim(fetch(address));
      // A page of 10 characters or fewer is treated like a failed fetch.
      if (Len(next) <= 10) continue;
      const std::string cut = collection::cut_fixed(next, m[2], m[3]);
      // Further pages are cut with the content markers of the first. The break goes in front of
      // each cut, so a page whose cut is empty leaves no stray label behind.
      if (!cut.empty()) further += std::string(page_break) + cut;
    }
    a.content = collection::check_match(a.content + further, m[10], m[11]);
    // The label is put in after check_match, so that call sees the short break text and not the
    // label's markup.
    a.content = Replace(a.content, page_break, page_break_label);
  }

  collection::CollectionPage& page_;
  const DemoItem& item_;
};

// The label is written raw and may hold markup, so it has to be fixed text; anything taken from
// the article belongs in value, which goes through text().
void labelled(frame::Html& out, std::string_view label, std::string_view value) {
  out.raw("<b>").raw(label).raw("</b>").text(value).raw("<br>\r\n");
}

// The content is markup by nature: it is shown rendered, in a frame that
// may run no script and reach nothing of the back office.
void write_article_view(frame::Html& out, const DemoArticle& a) {
  out.raw("  <tr><td>\r\n<b>标题：</b><span class=\"style1\">").text(a.title).raw("</span><br>\r\n");
  labelled(out, "更新时间：", text_of(a.date));
  labelled(out, "作者：", a.author);
  labelled(out, "来源：", a.source);
  out.raw("<b>目标地址：</b><a href=\"").href({a.address, {}}).raw("\" target=\"_blank\">").text(a.address);
  out.raw("</a><br>\r\n"
          "<hr size=\"1\" color=\"red\">\r\n<p><b class=\"style3\">内容：</b></p><p></p>\r\n"
          "<table width=\"100%\"><tr><td align=\"center\"><div align=\"left\" style=\"width:90%;border:1px solid "
          "#F5D3BC\"><iframe name=\"democontent\" sandbox=\"\" width=\"100%\" height=\"400\" frameborder=\"0\" "
          "srcdoc=\"");
  // The content stands inside a quoted attribute, so it goes through text() and not raw(). The
  // browser decodes the attribute before it renders the frame.
  out.text(a.content);
  out.raw("\"></iframe></div></td></tr></table>\r\n<hr size=\"1\" color=\"red\">\r\n  </td></tr>\r\n");
}

}  // namespace

void collection::item_step5(CollectionPage& page) {
  const host::Request& request = page.request;
  CollectionState& state = page.state;
  // There are two ways into the demonstration: the link below, which carries action=demo, and a
  // showcode above 0 sent with the form. The action is trimmed and lowercased first, so " Demo "
  // matches as well.
  const bool demonstrate = LCase(Trim(text_of(request("action")))) == "demo" || frame::chk_num(request("showcode")) > 0;

  if (asks_to_store(request)) {
    RunSettings settings;
    settings.stop_gather = frame::chk_num(request.Form("stopGather"));
    settings.repeat_deal = frame::chk_num(request.Form("RepeatDeal"));
    settings.interval = frame::chk_num(request.Form("setInterval"));
    settings.max_picture_size = frame::chk_num(request.Form("MaxPicSize"));
    settings.allowed_extensions = Trim(text_of(request.Form("AllowPicExt")));
    settings.picture_folder = Trim(text_of(request.Form("UpDir")));
    if (!store_run_settings(*page.database, state.item_id, settings)) {
      return write_notice(page.response, no_such_item);
    }
    drop_entry(page.application, item_entry_name(state.item_id));
  }

  const db::RecordSet row = page.database->query(
      "SELECT ItemID,Encoding,RemoteListUrl,RemoveCode,FindListCode,FindInfoCode,IsNextPage,NamedDemourl,strReplace "
      "FROM J_NC_NewsItem WHERE ItemID=?",
      {Variant(std::int32_t{state.item_id})});
  if (row.eof()) return write_notice(page.response, no_such_item);
  DemoItem item;
  item.charset = Trim(text_of(row["Encoding"]));
  state.item.RemoteListUrl = row["RemoteListUrl"];
  item.list_url = text_of(state.item.RemoteListUrl);
  item.list_markers = Split(replace_trim(text_of(row["FindListCode"])), marker_separator);
  // The address search reads indexes 0 to 3, which an item with few or no list markers would not
  // have.
  item.list_markers.resize(std::max<std::size_t>(item.list_markers.size(), 4));
  item.article_markers = Split(replace_trim(text_of(row["FindInfoCode"])), marker_separator);
  item.article_markers.resize(std::max(item.article_markers.size(), article_marker_pieces));
  state.item.IsNextPage = row["IsNextPage"];
  // A value that cannot be read as an integer becomes 0, which turns the search for further pages
  // off.
  item.page_mode = TryCInt(state.item.IsNextPage).value_or(0);
  item.demo_url = Trim(text_of(row["NamedDemourl"]));
  // A null column leaves the rules already held in the state in force, while an empty string
  // replaces them and so means no rules.
  if (!row["strReplace"].is_null()) state.item.strReplace = row["strReplace"];
  item.rules = text_of(state.item.strReplace);
  item.remove_code = text_of(row["RemoveCode"]);

  const std::string id = std::to_string(state.item_id);
  frame::Html out(page.response);
  out.raw("<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\" "
          "bgcolor=\"#EFF7FF\"><tr><td>\r\n<table width=\"600\" border=\"0\" align=\"center\">\r\n"
          "  <tr><td align=\"center\" class=\"t4\">采集项目第五步&nbsp;&nbsp;");
  add_edit(page.response, state);
  out.raw("</td></tr>\r\n");

  if (demonstrate) {
    auto outcome = Demonstration(page, item).run();
    // The message is written after the heading, and the return leaves out the article and the
    // buttons below.
    if (auto* failure = std::get_if<std::string>(&outcome)) return out_errors(page.response, *failure);
    const DemoArticle& article = std::get<DemoArticle>(outcome);
    // The state receives the converted content, with any further pages joined, not the page as
    // fetched.
    state.source = article.content;
    write_article_view(out, article);
  } else {
    out.raw("  <tr><td><li>恭喜您！采集项目设置全部完成。</li><li>如果要查看项目设置是否正确，请点击<a href=\"");
    out.href({"?", {{"action", "demo"}, {"ItemID", id}}}).raw("\" class=\"showmenu\">项目演示</a></li></td></tr>\r\n");
  }
  out.raw("  <tr><td align=\"center\">"
          "<input type=\"button\" name=\"B12\" value=\"返回上一页\" onclick=\"history.back()\">&nbsp;&nbsp;"
          "<input type=\"button\" name=\"B22\" value=\"设置完成\" onclick=\"location.href='");
  out.href({"?", {{"action", "save"}, {"ItemID", id}}}).raw("'\">&nbsp;&nbsp;");
  out.raw("<input type=\"button\" name=\"B32\" value=\"开始采集\" onclick=\"location.href='");
  out.href({"?", {{"action", "begin"}, {"emID", id}, {"Stopitem", "ok"}}});
  out.raw("'\">&nbsp;&nbsp;</td></tr>\r\n</table>\r\n</td></tr></table>\r\n");
}

void setup::ItemStep5() { collection::at_edge(*this, collection::item_step5); }

}  // namespace lanteva
