// SaveNewsData: one article of a run fetched, cut, cleaned and stored as a
// news article, with a panel that shows it while it is worked on.
#include "collection/tools/allowed_extensions.h"
#include "collection/run/article_cutting.h"
#include "collection/collection_handlers.h"
#include "collection/collection_page.h"
#include "collection/tools/link_resolution.h"
#include "collection/tools/marker_cutting.h"
#include "collection/run/news_store.h"
#include "collection/state_tools.h"
#include "collection/tools/remote_fetch.h"
#include "collection/tools/remote_pictures.h"
#include "collection/tools/server_paths.h"
#include "collection/tools/text_transforms.h"
#include "collection/tools/value_checks.h"
#include "frame/html.h"
#include "frame/request_helpers.h"
#include "frame/setup.h"
#include "platform/host/response.h"
#include "platform/host/server_utility.h"
#include "platform/host/session.h"
#include "platform/vb_text.h"

namespace lanteva {

namespace {

// Callers return right after it, so a reported article is neither shown in the panel nor stored.
void report(collection::CollectionPage& page, std::string_view message) {
  collection::return_error(page.response, message);
}

// The remote texts are escaped: they come from another site. The title is
// in its stored form, already made safe by format_str.
std::string panel(const collection::CutArticle& article, const std::string& title, const std::string& url) {
  // The ids txt1 and txt2 in this markup are the places outcome_script fills in later, so both
  // must keep the same names.
  frame::Html out;
  out.raw("<table width=760 border=0 align=center cellpadding=3 cellspacing=1 bgcolor=#EFF7FF>"
          " <tr>"
          "   <th><span id=txt1>正在采集，请稍候....</span></th>"
          " </tr>"
          " <tr>"
          "   <td><strong><font color=blue>标题：</font></strong>"
          "<font color=red>");
  out.raw(title).raw("</font> &nbsp;&nbsp;<br><strong><font color=blue>作者：</font></strong>").text(article.author);
  out.raw("<br><strong><font color=blue>来源：</font></strong>").text(article.source);
  out.raw("<br><strong><font color=blue>采集时间：</font></strong>").text(Now().text());
  out.raw("<br><strong><font color=blue>目标地址：</font></strong><a href='").href({url, {}}).raw("' target=_blank>");
  out.text(url);
  out.raw("</a>"
          "<div><li><span id=txt2 name=txt2 style=\"font-size:9pt;color:red;\">正在采集，请稍候....</span></div>"
          "<br><div align=center>"
          "[<a href='?'><font color=blue>停止采集</font></a>]</div>"
          "   </td>"
          " </tr>"
          "</table>");
  return out.str();
}

// Both texts go unescaped into single-quoted script strings. The callers pass fixed texts; one
// with a quote or a line break would break the script.
std::string outcome_script(std::string_view outcome, std::string_view detail) {
  return frame::Html()
      .raw("<script>txt1.innerHTML='")
      .raw(outcome)
      .raw("';txt2.innerHTML='")
      .raw(detail)
      .raw("';</script>\r\n")
      .str();
}

}  // namespace

// Works in a fixed order: read the item, fetch and cut the article, transform its text, show the
// panel, fetch pictures, store, report the outcome. The early returns come before the panel, so
// the closing script finds its txt1 and txt2 whenever it is sent.
void collection::save_news_data(CollectionPage& page, const Variant& url) {
  CollectionState& state = page.state;
  ItemVariables& item = state.item;
  if (state.item_id == 0) return;
  read_item(page, Variant(std::int32_t{state.item_id}));
  // Only the value 1 turns collecting off. Any other number but 0 passes here and makes a test run
  // further down.
  if (TryCInt(item.stopGather).value_or(0) == 1) {
    return report(page, "采集功能已经关闭，如果要进行采集，请在采集基本设置中打采集功能");
  }
  const ArticleMarkers markers(text_of(item.FindInfoCode));
  const std::string charset = Trim(text_of(item.Encoding));
  const std::string address = Trim(text_of(url));
  // An address this short ends the request without a message.
  if (Len(address) < 10) return;

  const http_client::FetchPolicy policy = page.server.fetch_policy;
  // cut_article gets this function too, so further pages of an article are read with the same
  // charset and fetch policy as the first.
  const auto fetch_page = [&](std::string_view at) { return replace_trim(get_remote_data(at, charset, policy)); };
  state.source = fetch_page(address);
  const std::string page_text = text_of(state.source);
  if (page_text.empty()) return report(page, "获取远程信息出错！请确定你的远程连接代码输入无误。");

  ArticleRules rules;
  rules.time_of_collection = TryCInt(item.IsNowTime).value_or(0) != 0;
  rules.follow_pages = TryCInt(item.IsNextPage).value_or(0) == 1;
  rules.check_nostr = check_nostr;
  auto cut = cut_article(page_text, address, markers, rules, fetch_page);
  // The result holds either a message, which ends the work, or the cut article. The reference
  // below points into cut, which must therefore stay alive and unchanged.
  if (auto* message = std::get_if<std::string>(&cut)) return report(page, *message);
  CutArticle& article = std::get<CutArticle>(cut);

  std::string content = html2ubb(article.content, text_of(item.RemoveCode));
  if (!text_of(item.strReplace).empty()) content = replace_class(content, text_of(item.strReplace));
  // This one form of the title is used for the panel, the keywords, the duplicate test and the
  // stored row. Testing a different form would miss an article that is already stored.
  const std::string title = format_str(check_nostr(article.title));
  // Any 32-bit count is kept: a large setting must not fail every article.
  if (TryCLng(item.AllHits).value_or(0) == 999) item.AllHits = std::int32_t{random_hits()};
  const std::string keywords = key_word(title, 2);

  page.response.Flush();
  frame::Html out(page.response);
  out.raw(panel(article, title, text_of(url)));
  // Sent before the pictures are fetched, so the browser can show the panel during the slow part.
  page.response.Flush();

  // Links made absolute with the download's own extensions, not the item's.
  const auto rewritten = format_content_url(content, address, extension_tokens(text_of(state.file_extensions)));
  content = rewritten.content;
  // The flag is only raised here, not cleared, so a true value set earlier in the state stays.
  if (rewritten.has_file_links) state.pictures_found = true;

  const bool test_mode = frame::chk_num(item.stopGather) != 0;
  const bool overwrite = frame::chk_num(item.RepeatDeal) == 1;
  const Variant& pictures = state.pictures_found;
  // Only a Boolean true counts; an unset or numeric value fetches no pictures.
  const bool wants_pictures = pictures.type() == Variant::Type::Boolean && pictures.as_bool() &&
                              TryCInt(item.IsDown).value_or(0) == 1;
  // Pictures only for an article that will be stored: a refused or a test
  // article leaves no files behind. Without pictures the store's own test
  // of the title is the only one.
  if (!test_mode && wants_pictures && (overwrite || !title_is_stored(*page.database, title))) {
    // A PathForm that is no number is passed on as -1, not as the form 0.
    const std::string folder = text_of(item.UpDir) + date_path(TryCLng(item.PathForm).value_or(-1));
    created_path_ex(page.server, folder);
    // MaxSize and AllowExt, as the item sets them.
    state.max_file_size = CDbl(item.MaxPicSize) * 1024;
    state.file_extensions = item.AllowPicExt;
    content = localise_pictures(page.server, state, content, folder);
  }
  content = Replace(content, "[page_break]", "$$分页$$");

  // A test run counts as collected although nothing is stored: it reports success and raises the
  // session's count.
  bool collected = test_mode;
  if (!test_mode) {
    NewsArticle row;
    row.column = TryCLng(item.ClassID).value_or(0);
    row.channel = TryCLng(item.ChannelID).value_or(0);
    row.title = title;
    row.content = content;
    row.keywords = keywords;
    row.source = article.source;
    row.hits = TryCLng(item.AllHits).value_or(0);
    row.time = article.time;
    row.author = article.author;
    // store_article decides in the end; any outcome but stored is reported as a failure and leaves
    // the count as it was.
    collected = store_article(*page.database, row, overwrite) == StoreOutcome::stored;
  }

  if (collected) {
    Variant count = page.session.get("SucceedCount");
    page.session.set("SucceedCount", Variant(frame::chk_num(count) + 1));
    out.raw(outcome_script("采集成功", "恭喜您！采集成功"));
  } else {
    out.raw(outcome_script("采集失败", "目标文章已存在，不予采集"));
  }
}

void setup::SaveNewsData(Variant& url) {
  collection::at_edge(*this, [&](collection::CollectionPage& page) {
    collection::save_news_data(page, url);
    page.response.Flush();
  });
}

}  // namespace lanteva
