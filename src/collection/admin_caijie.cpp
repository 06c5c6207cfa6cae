// The collection page "admin_caijie.asp": every view passes through
// admin_caijie, which reads the keys every view shares into the state,
// writes the head and the menu, and lets show_collection run the one
// handler the action names.
#include "collection/collection_handlers.h"
#include "collection/collection_page.h"

#include "frame/action_table.h"
#include "frame/html.h"
#include "frame/request_helpers.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/host/server_utility.h"
#include "platform/vb_text.h"

#include <string_view>

namespace lanteva {

namespace collection {

namespace {
constexpr long collection_script_timeout = 18000;  // seconds: a run fetches remote pages inline

constexpr std::string_view page_head =
    "<script language=\"JavaScript\" type=\"text/javascript\" src=\"inc/Gatherer.JS\"></script>\r\n"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\r\n"
    "<title>文章采集</title>\r\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\" />\r\n"
    "</head>\r\n"
    "<body>\r\n";

constexpr std::string_view page_menu =
    "<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\" bgcolor=\"#EEF7FF\">\r\n"
    "  <tr><td height=\"25\" class=\"t2\" background=\"Image/lan1.gif\"> 采 集 管 理</td></tr>\r\n"
    "  <tr><td height=\"25\"><b>操作选项：</b><a href=\"?\">管理首页</a> | <a href=\"?action=add\">添加采集项目</a>"
    " | <a href=\"?action=remove\">系统缓存清理</a></td></tr>\r\n"
    "</table>\r\n";

constexpr std::string_view page_closing = "\r\n</body>\r\n</html>\r\n\r\n";

// The list's two submit buttons, by their captions.
constexpr std::string_view delete_button_caption = "删除所选";
constexpr std::string_view collect_button_caption = "采集所选";

void edit_item(CollectionPage& page) {
  if (page.state.item_id == 0) return write_notice(page.response, "请选择正确的项目ID!");
  page.state.mode = "edit";
  collection_item(page, Variant(page.state.mode));
}

void add_item(CollectionPage& page) {
  page.state.mode = "add";
  collection_item(page, Variant(page.state.mode));
}

void remove_all_cache(CollectionPage& page) { remove_all_entries(page.application, page.response); }

// "edit" and "add" go to the first wizard step with their mode.
const frame::ActionTable<void (*)(CollectionPage&)> handlers = {
    {"copy", copy_new_item}, {"del", delete_item},     {"save", save_item},         {"step2", item_step2},
    {"step3", item_step3},   {"step4", item_step4},    {"step5", item_step5},       {"demo", item_step5},
    {"begin", caijie},       {"dateitem", date_item},  {"savenew", data_collection}, {"remove", remove_all_cache},
    {"edit", edit_item},     {"add", add_item},
};

// The keys every view shares; a button of the list names its action by
// its caption.
void read_request(const host::Request& request, CollectionState& state) {
  state.mode = text_of(frame::ggg(request, "isEdit"));
  state.action = text_of(frame::ggg(request, "action"));
  // An id outside 16 bits names no item, like one that is not a number.
  state.item_id = TryCInt(Variant(frame::chk_num(frame::ggg(request, "ItemID")))).value_or(0);

  if (Trim(text_of(request.Form("Del"))) == delete_button_caption) {
    state.action = "del";
  } else if (Trim(text_of(request.Form("caij"))) == collect_button_caption) {
    state.action = "begin";
  }
}

}  // namespace

void admin_caijie(CollectionPage& page) {
  page.server.ScriptTimeout = collection_script_timeout;
  read_request(page.request, page.state);

  frame::Html out(page.response);
  out.raw(page_head).raw(page_menu);
  show_collection(page);
  out.raw(page_closing);
}

void show_collection(CollectionPage& page) {
  if (const auto* handler = handlers.find(page.state.action)) return (*handler)(page);
  show_main(page);
}

}  // namespace collection

void setup::admin_caijie() { collection::at_edge(*this, collection::admin_caijie); }

void setup::ShowCollection() { collection::at_edge(*this, collection::show_collection); }

}  // namespace lanteva
