// The collection page's entry: the head, menu and closing around every
// view, the dispatch by the exact action key, the list's two buttons, and
// the three error outputs.
#include "collection_page.h"

#include "frame/registry.h"
#include "frame/setup.h"
#include "platform/host/response.h"
#include "platform/host/server_utility.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

class CollectionPage : public CollectionPageTest {};

// Compared from the first byte of the body, so the script tag has to come before the head element,
// with these exact line breaks.
constexpr const char* head =
    "<script language=\"JavaScript\" type=\"text/javascript\" src=\"inc/Gatherer.JS\"></script>\r\n"
    "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\r\n"
    "<title>文章采集</title>\r\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\" />\r\n"
    "</head>\r\n"
    "<body>\r\n";
constexpr const char* closing = "\r\n</body>\r\n</html>\r\n\r\n";
constexpr const char* no_items = "还没有添加任何采集项目！";

TEST_P(CollectionPage, EveryViewHasTheHeadTheMenuAndTheClosingAndTheLongScriptTime) {
  const PageResult page = open({});
  EXPECT_TRUE(page.body.starts_with(head));
  EXPECT_TRUE(page.body.ends_with(closing));
  for (const char* link : {"<a href=\"?\">管理首页</a>", "<a href=\"?action=add\">添加采集项目</a>",
                           "<a href=\"?action=remove\">系统缓存清理</a>", " 采 集 管 理", "<b>操作选项：</b>"}) {
    EXPECT_NE(page.body.find(link), std::string::npos) << link;
  }

  // The timeout is set on the server object of the request's context, so the component is driven
  // by hand here to keep hold of that context. OnStartPage has to come first, since it hands the
  // context to the component.
  auto context = make_test_context(connection_string(), {}, nullptr, application_);
  setup component;
  component.OnStartPage(context);
  component.admin_caijie();
  // ScriptTimeout counts seconds, so this is five hours.
  EXPECT_EQ(context->server->ScriptTimeout, 18000);
}

TEST_P(CollectionPage, EachActionRunsOnlyForItsExactKey) {
  const std::int32_t item = add_item("新闻源");
  const std::string id = std::to_string(item);

  EXPECT_NE(view_of(open({}).body).find("新闻源"), std::string::npos);
  // Other letter case is no action: the list, and nothing cloned.
  EXPECT_NE(view_of(open({{"action", "COPY"}, {"ItemID", id}}).body).find("新闻源"), std::string::npos);
  // A clone would have raised the count to 2.
  EXPECT_EQ(items(), 1);

  // No emID is sent, so there is nothing to delete and the view is the bare message. The clone
  // without an ItemID below reports the same text through an alert instead.
  EXPECT_EQ(view_of(open({{"action", "del"}}).body), "请选择正确的系统参数！");
  EXPECT_EQ(open({{"action", "save"}, {"ItemID", id}}).redirect, "?");
  EXPECT_NE(open({{"action", "copy"}}).body.find("alert(\"请选择正确的系统参数！\");history.back();"),
            std::string::npos);
  // An empty id, a text and 40000 end at the same message; the id is printed when one of them
  // fails.
  for (const char* bad_id : {"", "abc", "40000"}) {
    EXPECT_EQ(view_of(open({{"action", "edit"}, {"ItemID", bad_id}}).body), "请选择正确的项目ID!") << bad_id;
  }
  EXPECT_NE(open({{"action", "remove"}}).body.find("当前站点全部缓存清理完成。"), std::string::npos);
  // This key is the exception to the exact match: yEs brings up the closing banner just as yes
  // does.
  EXPECT_NE(open({{"action", "yEs"}}).body.find("恭喜您！采集全部完成..."), std::string::npos);
}

TEST_P(CollectionPage, TheListButtonsChooseTheActionAndTheQueryWinsOverTheForm) {
  const std::int32_t first = add_item("一");
  const std::int32_t second = add_item("二");
  // Delete wins over collect; blanks around the caption do not matter.
  PageResult both = open({}, {{"emID", std::to_string(first)}, {"Del", " 删除所选 "}, {"caij", "采集所选"}});
  EXPECT_EQ(both.redirect, "?");
  EXPECT_EQ(items(), 1);

  // Only the form's button counts.
  open({{"Del", "删除所选"}, {"emID", std::to_string(second)}});
  // Had the caption in the query been accepted, the second item would be gone as well.
  EXPECT_EQ(items(), 1);

  // The check needs an action without a handler, because the page then names the action it was
  // asked for. Once ItemStep3 is registered the block is skipped.
  if (component_registry().find_method("ItemStep3") == nullptr) {
    const std::string view = view_of(open({{"action", "step3"}}, {{"action", "step2"}}).body);
    // The query asks for step3 and the form for step2, so the name in the reply tells which of the
    // two was used.
    EXPECT_NE(view.find("“step3”"), std::string::npos) << view;
  }
}

struct ReferrerCase {
  const char* referrer;
  const char* target;
};

// The browser is sent back by a script, so the referrer has to pass two tests, host and action,
// and then be escaped for a JavaScript string. Whatever fails gets "?", the plain list.
TEST_P(CollectionPage, ACloneGoesBackOnlyToAPageOfThisSiteThatDoesNotCloneAgain) {
  const std::string id = std::to_string(add_item("源"));
  // The fourth address starts with this site's host name but continues it, so comparing a prefix
  // would not be enough. The fifth is on this site but would clone again on arrival. The last is
  // accepted, with its quote written as \" and its angle brackets as \x3C and \x3E, so it cannot
  // end the string or the script element.
  const std::vector<ReferrerCase> cases = {
      {"http://www.example.com/vemo/admin_denglu/admin_caijie.asp?page=2",
       "http://www.example.com/vemo/admin_denglu/admin_caijie.asp?page=2"},
      {"", "?"},
      {"http://evil.example/x", "?"},
      {"http://www.example.com.evil.example/", "?"},
      {"http://www.example.com/vemo/admin_denglu/admin_caijie.asp?action=copy&ItemID=1", "?"},
      {"http://www.example.com/a.asp?x=\"</script>", "http://www.example.com/a.asp?x=\\\"\\x3C/script\\x3E"},
  };
  for (const ReferrerCase& c : cases) {
    SCOPED_TRACE(c.referrer);
    // Each pass clones the same source row again; just the reply is compared.
    const PageResult page = open({{"action", "copy"}, {"ItemID", id}}, {}, {{"HTTP_REFERER", c.referrer}});
    EXPECT_TRUE(page.ended_early);
    // The reply ends after the script: no closing tags.
    EXPECT_TRUE(view_of(page.body) == std::string("<script language=\"javascript\">\r\n"
                                                  "alert(\"恭喜您！采集项目克隆成功。\");location.replace(\"") +
                                          c.target + "\");\r\n</script>\r\n")
        << view_of(page.body);
  }
}

// The handlers share their state among themselves; a member called by name
// reads it from the component's properties and leaves it there.
TEST_P(CollectionPage, AMemberReadsTheStateFromTheComponentAndLeavesItThere) {
  const std::int32_t item = add_item("源");
  // Both values differ from what an untouched item reads as, 1000 and a list of five extensions,
  // so seeing them proves that this row was loaded.
  db().execute("UPDATE J_NC_NewsItem SET setInterval = 250, AllowPicExt = 'png' WHERE ItemID = ?", {item});
  const std::string id = std::to_string(item);

  PageRequest request;
  request.query = {{"action", "step4"}, {"ItemID", id}, {"isEdit", "edit"}};
  auto context = make_test_context(connection_string(), request, session_, application_);
  setup component;
  component.OnStartPage(context);
  component.admin_caijie();
  // The step ran inside admin_caijie, and these properties are read after it has returned: the
  // state must have been written back to the component by then.
  EXPECT_EQ(component.Action, "step4");
  EXPECT_EQ(component.isEdit, "edit");
  EXPECT_EQ(component.ItemID, item);
  EXPECT_EQ(text_of(component.setInterval), "250");
  EXPECT_EQ(text_of(component.AllowPicExt), "png");

  // Another step by name, on what the page left: its links keep the mode.
  component.ItemStep5();
  EXPECT_NE(context->response->body().find("<a href='?action=step5&amp;showcode=1&amp;isEdit=edit&amp;ItemID=" + id +
                                           "'>第五步</a>"),
            std::string::npos);
  EXPECT_EQ(text_of(component.RemoteListUrl), "http://news.example/list.html");

  // With an empty action the dispatcher falls through to the list, which leaves its page size of
  // 30 in the component.
  component.Action = "";
  component.ShowCollection();  // the list
  EXPECT_EQ(text_of(component.MaxPerPage), "30");
}

// Writes nothing but the reply: no database needed.
std::string written(void (setup::*output)(Variant&), const std::string& message) {
    auto context = make_test_context("", {});
    setup component;
    component.OnStartPage(context);
    Variant argument(message);
    try {
      (component.*output)(argument);
    } catch (const host::PageEnd&) {
    }
    return context->response->body();
}

TEST(CollectionErrorOutputs, AlertsTurnListItemsIntoLinesAndEscapeTheMessage) {
  // Opening list tags vanish and closing ones become \n in either letter case, so two items give
  // a\nb\n.
  EXPECT_EQ(written(&setup::OutErrors, "<LI>a</LI><li>b</li>"),
            "<script language=\"javascript\">\r\nalert(\"a\\nb\\n\");history.back();\r\n</script>\r\n");
  EXPECT_EQ(written(&setup::OutErrors, "say \"hi\""),
            "<script language=\"javascript\">\r\nalert(\"say \\\"hi\\\"\");history.back();\r\n</script>\r\n");
  // Tags other than list items are escaped, so a closing script tag in the message stays inside
  // the string.
  EXPECT_EQ(written(&setup::OutErrors, "</script><b>"),
            "<script language=\"javascript\">\r\nalert(\"\\x3C/script\\x3E\\x3Cb\\x3E\");history.back();\r\n"
            "</script>\r\n");
  // This output places the message in a table as HTML, so the bold tags arrive unescaped, unlike
  // in the alerts.
  EXPECT_EQ(written(&setup::ReturnError, "<b>坏</b>"),
            "<table width=760 cellpadding=5 cellspacing=1 border=0 align=center bgcolor=#EFF7FF>\r\n"
            "  <tr><td colspan=2 align=center class=t4>错误提示信息!</td></tr>\r\n"
            "  <tr><td colspan=2 align=center height=50><b>坏</b></td></tr>\r\n"
            "</table><br>\r\n");
}

// Covers the TEST_P cases; the error outputs above are a plain TEST and run once, without an
// engine.
LANTEVA_ON_BOTH_ENGINES(CollectionPage);

}  // namespace
}  // namespace lanteva::test_support
