// SaveNewsData: one article of a run fetched, cut, cleaned and stored as a
// news article, with a panel that shows it while it is worked on.
#include "collection/tools/allowed_extensions.h"
#include "collection/run/article_cutting.h"
#include "collection/collection_page.h"
#include "collection/tools/link_resolution.h"
#include "collection/tools/marker_cutting.h"
#include "collection/run/news_store.h"
#include "collection/tools/remote_fetch.h"
#include "collection/tools/remote_pictures.h"
#include "collection/tools/server_paths.h"
#include "collection/tools/text_transforms.h"
#include "frame/html.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "platform/host/response.h"
#include "platform/host/session.h"
#include "platform/vb_text.h"

namespace lanteva {

namespace {

void report(setup& page, const std::string& message) {
  Variant text(message);
  page.ReturnError(text);
}

// The remote texts are escaped: they come from another site. The title is
// in its stored form, already made safe by format_str.
std::string panel(const collection::CutArticle& article, const std::string& title, const std::string& url) {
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

void setup::SaveNewsData(Variant& url) {
  const auto database = frame::open_database(*this);
  if (ItemID == 0) return;
  Variant id(std::int32_t{ItemID});
  ReadNewsItem(id);
  if (TryCInt(stopGather).value_or(0) == 1) {
    return report(*this, "采集功能已经关闭，如果要进行采集，请在采集基本设置中打采集功能");
  }
  const collection::ArticleMarkers markers(text_of(FindInfoCode));
  const std::string charset = Trim(text_of(Encoding));
  const std::string address = Trim(text_of(url));
  if (Len(address) < 10) return;

  const http_client::FetchPolicy policy = Server->fetch_policy;
  const auto fetch_page = [&](std::string_view at) {
    return collection::replace_trim(collection::get_remote_data(at, charset, policy));
  };
  HTTPHtmlCode = fetch_page(address);
  const std::string page_text = text_of(HTTPHtmlCode);
  if (page_text.empty()) return report(*this, "获取远程信息出错！请确定你的远程连接代码输入无误。");

  collection::ArticleRules rules;
  rules.time_of_collection = TryCInt(IsNowTime).value_or(0) != 0;
  rules.follow_pages = TryCInt(IsNextPage).value_or(0) == 1;
  rules.check_nostr = [this](std::string_view text) {
    Variant value{std::string(text)};
    return text_of(CheckNostr(value));
  };
  auto cut = collection::cut_article(page_text, address, markers, rules, fetch_page);
  if (auto* message = std::get_if<std::string>(&cut)) return report(*this, *message);
  collection::CutArticle& article = std::get<collection::CutArticle>(cut);

  std::string content = collection::html2ubb(article.content, text_of(RemoveCode));
  if (!text_of(strReplace).empty()) content = collection::replace_class(content, text_of(strReplace));
  const std::string title = collection::format_str(rules.check_nostr(article.title));
  // Any 32-bit count is kept: a large setting must not fail every article.
  if (TryCLng(AllHits).value_or(0) == 999) AllHits = std::int32_t{collection::random_hits()};
  const std::string keywords = collection::key_word(title, 2);

  Response->Flush();
  frame::Html out(*Response);
  out.raw(panel(article, title, text_of(url)));
  Response->Flush();

  // Links made absolute with the component's own extensions, not the item's.
  const auto rewritten = collection::format_content_url(
      content, address, collection::extension_tokens(text_of(AllowFileExt_)));
  content = rewritten.content;
  if (rewritten.has_file_links) PictureExist = true;

  const bool test_mode = ChkNum(stopGather) != 0;
  const bool overwrite = ChkNum(RepeatDeal) == 1;
  // Pictures only for an article that will be stored: a refused or a test
  // article leaves no files behind.
  const bool will_store = !test_mode && (overwrite || !collection::title_is_stored(*database, title));
  if (will_store && PictureExist.type() == Variant::Type::Boolean && PictureExist.as_bool() && TryCInt(IsDown).value_or(0) == 1) {
    const std::string folder = text_of(UpDir) + collection::date_path(TryCLng(PathForm).value_or(-1));
    collection::created_path_ex(*Server, folder);
    set_MaxSize(MaxPicSize);
    set_AllowExt(AllowPicExt);
    Variant localised(content);
    Variant target(folder);
    content = text_of(RemoteToLocal(localised, target));
  }
  content = Replace(content, "[page_break]", "$$分页$$");

  bool collected = test_mode || will_store;
  if (will_store) {
    collection::NewsArticle row;
    row.column = TryCLng(ClassID).value_or(0);
    row.channel = TryCLng(ChannelID).value_or(0);
    row.title = title;
    row.content = content;
    row.keywords = keywords;
    row.source = article.source;
    row.hits = TryCLng(AllHits).value_or(0);
    row.time = article.time;
    row.author = article.author;
    collected = collection::store_article(*database, row, overwrite) == collection::StoreOutcome::stored;
  }

  if (collected) {
    Variant count = Session->get("SucceedCount");
    Session->set("SucceedCount", Variant(ChkNum(count) + 1));
    out.raw(outcome_script("采集成功", "恭喜您！采集成功"));
  } else {
    out.raw(outcome_script("采集失败", "目标文章已存在，不予采集"));
  }
  Response->Flush();
}

}  // namespace lanteva
