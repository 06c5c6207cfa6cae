// The collection page "admin_caijie.asp": every view passes through
// admin_caijie, which reads the keys every view shares, writes the head and
// the menu, and lets ShowCollection run the one handler the action names.
#include "collection/collection_page.h"

#include "frame/html.h"
#include "frame/page.h"
#include "frame/registry.h"
#include "platform/host/application.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/host/server_utility.h"
#include "platform/vb_text.h"

#include <array>
#include <string_view>

namespace lanteva {

namespace collection {

std::shared_ptr<db::Database> open_site_database(setup& component) {
  return frame::open_page(component).database;
}

}  // namespace collection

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

struct Handler {
  std::string_view action;
  std::string_view member;
};

// Tried from the top; "edit" and "add" go to the first wizard step with
// their mode. Handlers are called by name, so one that is not built yet
// answers an error box instead of breaking the page.
constexpr std::array<Handler, 12> handlers = {{
    {"copy", "CopyNewItem"},
    {"del", "DeleteItem"},
    {"save", "saveitem"},
    {"step2", "ItemStep2"},
    {"step3", "ItemStep3"},
    {"step4", "ItemStep4"},
    {"step5", "ItemStep5"},
    {"demo", "ItemStep5"},
    {"begin", "Caijie"},
    {"dateitem", "dateitem"},
    {"savenew", "DataCollection"},
    {"remove", "RemoveAllCache"},
}};

}  // namespace

void setup::admin_caijie() {
  Server->ScriptTimeout = collection_script_timeout;
  isEdit = text_of(GGG("isEdit"));
  Action = text_of(GGG("action"));
  // An id outside 16 bits names no item, like one that is not a number.
  Variant requested_id = GGG("ItemID");
  ItemID = TryCInt(ChkNumeric(requested_id)).value_or(0);

  if (Trim(text_of(Request->Form("Del"))) == delete_button_caption) {
    Action = "del";
  } else if (Trim(text_of(Request->Form("caij"))) == collect_button_caption) {
    Action = "begin";
  }

  frame::Html out(*Response);
  out.raw(page_head).raw(page_menu);
  ShowCollection();
  out.raw(page_closing);
}

void setup::ShowCollection() {
  const auto run = [this](std::string_view member, Arguments arguments) {
    const MethodBody* body = component_registry().find_method(member);
    if (body == nullptr) {
      Variant message(frame::Html().raw("“").text(Action).raw("”这一功能尚未建成，暂时不能使用。").str());
      ReturnError(message);
      return;
    }
    (*body)(*this, arguments);
  };

  for (const Handler& handler : handlers) {
    if (Action == handler.action) return run(handler.member, {});
  }
  if (Action == "edit") {
    if (ItemID == 0) return collection::write_notice(*Response, "请选择正确的项目ID!");
    isEdit = "edit";
    return run("CollectionItem", {Variant(isEdit)});
  }
  if (Action == "add") {
    isEdit = "add";
    return run("CollectionItem", {Variant(isEdit)});
  }
  showmain();
}

}  // namespace lanteva
