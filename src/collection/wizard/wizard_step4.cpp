// The fourth wizard step: the article markers stored, and the form of the
// run settings.
#include "collection/collection_handlers.h"
#include "collection/collection_page.h"
#include "collection/items/item_cache.h"
#include "collection/items/news_item.h"
#include "collection/wizard/wizard_parts.h"
#include "collection/wizard/wizard_saves.h"
#include "frame/html.h"
#include "frame/request_helpers.h"
#include "frame/setup.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/vb_text.h"

#include <optional>
#include <string>
#include <vector>

namespace lanteva {

namespace {

// Stores the article markers, the paging choice and the demonstration address from the third form,
// then writes the form for the run settings. item_step4 does the storing first and then reads the
// item's row into page.state.item, from which most of the fields are filled. The picture folder is
// handled apart, because a blank one is shown as the default path below. Nothing entered in this
// form is saved here; it is posted to step5.
constexpr std::string_view default_picture_folder = "/vemo/NewsUpload/";

std::string radio(std::string_view name, std::string_view value, bool checked, std::string_view caption) {
  return "<input type=\"radio\" name=\"" + std::string(name) + "\" value=\"" + std::string(value) + "\"" +
         (checked ? " checked" : "") + ">" + std::string(caption) + " ";
}

}  // namespace

void collection::item_step4(CollectionPage& page) {
  CollectionState& state = page.state;
  ItemVariables& settings = state.item;
  const std::int16_t id = state.item_id;

  if (asks_to_store(page.request)) {
    std::vector<std::string> pieces;
    // The number in the field name becomes the piece's place in the packed text, so the loop has
    // to cover the same range, in the same order, as the rows of the third form.
    for (std::size_t k = 0; k < article_marker_pieces; ++k) {
      pieces.push_back(text_of(page.request.Form("FindInfoCode" + std::to_string(k))));
    }
    const std::int32_t next_page = frame::chk_num(page.request("IsNextPage"));
    const std::string demo_url = Trim(Replace(text_of(page.request("NamedDemourl")), "'", ""));
    // A false result means no row was stored to, so the notice ends the step and the cached entry
    // is left alone.
    if (!store_article_markers(*page.database, id, pack_article_markers(pieces), next_page, demo_url)) {
      return write_notice(page.response, no_such_item);
    }
    drop_entry(page.application, item_entry_name(id));
  }

  const db::RecordSet item = page.database->query(
      "SELECT stopGather,MaxPicSize,RepeatDeal,AllowPicExt,setInterval,UpDir FROM J_NC_NewsItem WHERE ItemID=?",
      {Variant(std::int32_t{id})});
  if (item.eof()) return write_notice(page.response, no_such_item);
  settings.stopGather = item["stopGather"];
  settings.MaxPicSize = item["MaxPicSize"];
  settings.RepeatDeal = item["RepeatDeal"];
  settings.AllowPicExt = item["AllowPicExt"];
  settings.setInterval = item["setInterval"];
  // The stored folder, so a pass through the wizard keeps a custom one.
  std::string folder = Trim(text_of(item["UpDir"]));
  // The default goes into the form only; it reaches the database when the next step stores the
  // posted UpDir.
  if (folder.empty()) folder = default_picture_folder;

  // Both values stay optional so that an unreadable one checks no radio. An empty optional
  // compares unequal to 0, 1 and 9, whereas a fallback of 0 would show the item as switched on.
  const std::optional<std::int16_t> stop = TryCInt(settings.stopGather);
  const std::optional<std::int16_t> repeat = TryCInt(settings.RepeatDeal);
  frame::Html out(page.response);
  out.raw(form_head("return Checkconfig();", "step5", id, state.mode, "采集项目第四步"));
  add_edit(page.response, state);
  out.raw("</td></tr>\r\n");
  // Writes directly to out, so the rows appear in the order of the calls below.
  const auto row = [&](std::string_view label, const std::string& field, std::string_view width = "") {
    out.raw(labelled_row(label, field, width));
  };
  row("采集功能开关：",
      radio("stopGather", "1", stop == 1, "关闭") + radio("stopGather", "0", stop == 0, "打开") +
          radio("stopGather", "9", stop == 9, "采集测试") + "<font color=\"red\">(供测试程序用，不写数据库)</font>",
      " width=\"19%\"");
  // Any positive value shows as update, so a stored 2 checks the second button; a negative one
  // checks neither.
  row("重复处理：", radio("RepeatDeal", "0", repeat && *repeat == 0, "跳过") +
                       radio("RepeatDeal", "1", repeat && *repeat > 0, "更新"));
  row("允许下载的图片大小：", text_input("MaxPicSize", "12", settings.MaxPicSize, " maxlength=\"10\"") +
                                 " <font color=\"blue\"><b>KB</b></font> <font color=\"red\">* 不限制请输入“0”</font>");
  row("图片保存目录：", text_input("UpDir", "50", Variant(folder)));
  row("允许下载的文件类型：", text_input("AllowPicExt", "50", settings.AllowPicExt, " maxlength=\"255\"") +
                                 " <font color=\"blue\">* 每个文件类型请用“|”分开</font>");
  row("采集过程间隔时间：", text_input("setInterval", "12", settings.setInterval, " maxlength=\"10\"") +
                               " <font color=\"blue\">毫秒</font>");
  // The checkbox starts ticked and posts 1; once unticked, the browser sends no ShowCode field at
  // all.
  out.raw("  <tr><td colspan=\"2\" align=\"center\">"
          "<input type=\"button\" name=\"B12\" value=\"返回上一页\" onclick=\"history.back()\">&nbsp;&nbsp;"
          "<input type=\"submit\" name=\"B22\" value=\"下一步\" class=\"button\">&nbsp;&nbsp;"
          "<input type=\"checkbox\" name=\"ShowCode\" value=\"1\" checked>显示源码</td></tr>\r\n"
          "  <tr><td colspan=\"2\" height=\"100\"></td></tr>\r\n");
  out.raw("</form>\r\n</table>\r\n");
}

void setup::ItemStep4() { collection::at_edge(*this, collection::item_step4); }

}  // namespace lanteva
