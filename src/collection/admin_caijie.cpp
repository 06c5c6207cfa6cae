// The collection page "admin_caijie.asp": every view passes through
// admin_caijie, which reads the keys every view shares, writes the head and
// the menu, and lets ShowCollection run the one handler the action names.
#include "collection/collection_page.h"

#include "frame/html.h"
#include "frame/page.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/host/server_utility.h"
#include "platform/vb_text.h"

#include <array>
#include <string_view>

namespace lanteva {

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
  void (setup::*run)();
};

// Tried from the top; "edit" and "add" go to the first wizard step with
// their mode.
constexpr std::array<Handler, 12> handlers = {{
    {"copy", &setup::CopyNewItem},
    {"del", &setup::DeleteItem},
    {"save", &setup::saveitem},
    {"step2", &setup::ItemStep2},
    {"step3", &setup::ItemStep3},
    {"step4", &setup::ItemStep4},
    {"step5", &setup::ItemStep5},
    {"demo", &setup::ItemStep5},
    {"begin", &setup::Caijie},
    {"dateitem", &setup::dateitem},
    {"savenew", &setup::DataCollection},
    {"remove", &setup::RemoveAllCache},
}};

}  // namespace

void setup::admin_caijie() {
  Server->ScriptTimeout = collection_script_timeout;
  isEdit = text_of(GGG("isEdit"));
  Action = text_of(GGG("action"));
  // An id outside 16 bits names no item, like one that is not a number.
  ItemID = TryCInt(Variant(ChkNum(GGG("ItemID")))).value_or(0);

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
  for (const Handler& handler : handlers) {
    if (Action == handler.action) return (this->*handler.run)();
  }
  if (Action == "edit") {
    if (ItemID == 0) return collection::write_notice(*Response, "请选择正确的项目ID!");
    isEdit = "edit";
    Variant mode(isEdit);
    return CollectionItem(mode);
  }
  if (Action == "add") {
    isEdit = "add";
    Variant mode(isEdit);
    return CollectionItem(mode);
  }
  showmain();
}

}  // namespace lanteva
