/*
 * Checks where my_index sends a visitor and how dlurl looks up the sub-site behind that choice.
 * The session's "myurl" prefix is matched against j_web, and the row's city and district go into
 * "usty" and "usqy". With both filled the visitor goes to the city page, otherwise to the main
 * front page. The first tests run whole pages, and the later ones call dlurl on a component that
 * OnStartPage has given its context.
 */
#include "frame/setup.h"
#include "platform/db/database.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva {
namespace {

using test_support::make_test_context;
using test_support::make_test_session;
using test_support::PageRequest;

constexpr const char* no_sub_site_alert =
    "<script language=javascript>alert('没有找到你要去的分站,系统自动转入总站！');"
    "location.href='/vemo.asp'</script>";

class FrontDoorTest : public test_support::PageTest {
 protected:
  // The parameters are Variants so that a test can store Null as well as an empty string.
  void add_sub_site(const Variant& prefix, const Variant& city, const Variant& district) {
    db().execute("INSERT INTO j_web (webdlurl, webdlshi, webdlqy) VALUES (?, ?, ?)",
                 {prefix, city, district});
  }

  // my_index for a visitor whose start-up left the given prefix.
  test_support::PageResult front_door(const Variant& prefix,
                                      const std::string& host_name = "abc.example.com") {
    auto session = make_test_session();
    // An empty Variant leaves "myurl" unset, while Variant("") stores an empty string. The two are
    // different starting states, and the test without a prefix uses both.
    if (!prefix.is_empty()) session->set("myurl", prefix);
    PageRequest request;
    request.server_name = host_name;
    return run_page("my_index", request, session);
  }
};

TEST_P(FrontDoorTest, LocalHostsGoToTheMainFrontPageWithoutALookup) {
  // The prefix has a complete row, so only the host name can keep the visitor from the city page.
  add_sub_site("abc", "上海", "浦东");
  for (const char* host_name : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(host_name);
    const auto out = front_door("abc", host_name);
    EXPECT_EQ(out.status, 302);
    EXPECT_EQ(out.redirect, "/vemo.asp");
    EXPECT_TRUE(out.session->get("usty").is_empty());  // dlurl never ran
  }
  // The host name is compared with regard to case: "LOCALHOST" does not count as local, so the
  // lookup runs and finds the row.
  EXPECT_EQ(front_door("abc", "LOCALHOST").redirect, "/vemo/city.asp");
}

TEST_P(FrontDoorTest, WithoutAPrefixGoesToTheMainFrontPageWithoutALookup) {
  for (const Variant& prefix : {Variant(), Variant("")}) {
    const auto out = front_door(prefix);
    EXPECT_EQ(out.redirect, "/vemo.asp");
    // Given an empty prefix, dlurl would have set "usty" to an empty string. A value that was
    // never set shows that it was not called.
    EXPECT_TRUE(out.session->get("usty").is_empty());
  }
}

TEST_P(FrontDoorTest, AKnownSubSiteGoesToItsCityPage) {
  add_sub_site("abc", "上海", "浦东");
  add_sub_site("xyz", "北京", "海淀");

  const auto out = front_door("abc");

  EXPECT_EQ(out.status, 302);
  EXPECT_EQ(out.redirect, "/vemo/city.asp");
  EXPECT_EQ(out.body, "");
  EXPECT_EQ(out.session->get("usty"), Variant("上海"));
  EXPECT_EQ(out.session->get("usqy"), Variant("浦东"));
}

TEST_P(FrontDoorTest, ASubSiteWithoutCityOrDistrictGoesToTheMainFrontPage) {
  const Variant null = Variant::null();
  struct Case {
    Variant city, district;
  };
  // Either half missing is enough to lose the city page, whether it is stored as an empty string
  // or as Null.
  const Case cases[] = {{"上海", ""}, {"上海", null}, {"", "浦东"}, {null, "浦东"}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a prefix of its own, "site1" to "site4", because the rows of earlier cases
    // stay in the table.
    const std::string prefix = "site" + std::to_string(++n);
    SCOPED_TRACE(prefix);
    add_sub_site(prefix, c.city, c.district);

    const auto out = front_door(prefix);

    EXPECT_EQ(out.redirect, "/vemo.asp");
    EXPECT_EQ(out.session->get("usty"), c.city);  // as stored, Null included
    EXPECT_EQ(out.session->get("usqy"), c.district);
  }
}

TEST_P(FrontDoorTest, AnUnknownPrefixEndsOnTheMainFrontPageWithBothValuesEmpty) {
  add_sub_site("abc", "上海", "浦东");
  // None of these equals "abc": the lookup regards case, and the quoted text is compared as one
  // value, not read as SQL.
  for (const char* prefix : {"nosuch", "ABC", "abc' or '1'='1"}) {
    SCOPED_TRACE(prefix);
    const auto out = front_door(prefix);
    EXPECT_EQ(out.status, 302);
    EXPECT_EQ(out.redirect, "/vemo.asp");
    EXPECT_EQ(out.body, "");  // the redirect drops the lookup's alert
    EXPECT_EQ(out.session->get("usty"), Variant(""));
    EXPECT_EQ(out.session->get("usqy"), Variant(""));
  }
}

TEST_P(FrontDoorTest, StartUpThenFrontDoorLeadsASubSiteVisitorToItsCity) {
  add_sub_site("abc", "上海", "浦东");
  PageRequest request;
  request.server_name = "abc.example.com";
  // Both requests must share this session: the first stores the prefix that the second reads.
  auto session = make_test_session();

  // Running another page first is what derives "abc" from the host name. my_index alone, with this
  // host and no stored prefix, goes to the main front page.
  run_page("about", request, session);
  const auto out = run_page("my_index", request, session);

  EXPECT_EQ(out.redirect, "/vemo/city.asp");
}

TEST_P(FrontDoorTest, TheLookupWritesTheAlertForAnUnknownPrefixAndReleasesItsRecords) {
  add_sub_site("abc", "上海", "浦东");
  // Calling dlurl directly keeps the alert visible, which my_index would drop with its redirect.
  auto context = make_test_context(connection_string());
  // An old value is put in first, so that the reset can be told from a value never set.
  context->session->set("usty", "北京");
  setup component;
  component.OnStartPage(context);

  Variant prefix = "nosuch";
  component.dlurl(prefix);

  EXPECT_EQ(context->response->body(), no_sub_site_alert);
  EXPECT_EQ(context->session->get("usty"), Variant(""));
  EXPECT_EQ(component.Conni, Variant(connection_string()));
  // The statement keeps its placeholder, as the prefix is passed beside it and never becomes part
  // of the text.
  EXPECT_EQ(component.sql, Variant("select * from j_web where webdlurl=?"));
  EXPECT_EQ(component.rs, nullptr);

  prefix = "abc";
  // The same component looks up again, which shows that releasing the records leaves it usable.
  component.dlurl(prefix);
  EXPECT_EQ(context->response->body(), no_sub_site_alert);  // nothing more written
  EXPECT_EQ(context->session->get("usty"), Variant("上海"));
  EXPECT_EQ(component.rs, nullptr);
}

LANTEVA_ON_BOTH_ENGINES(FrontDoorTest);

// dlurl on a site whose "connstr" no database answers to.
struct UnreachableLookup {
  std::shared_ptr<host::ScriptingContext> context = make_test_context("nosuch:database");
  setup component;

  UnreachableLookup() {
    context->session->set("usty", "北京");
    context->session->set("usqy", "海淀");
    component.OnStartPage(context);
  }
};

// Any query here would throw, as the next test shows, so a plain return proves that none was made.
// Conni is filled even so, while sql stays unset.
TEST(SubSiteLookup, AnEmptyPrefixMakesNoQuery) {
  UnreachableLookup lookup;
  Variant prefix = "";
  lookup.component.dlurl(prefix);

  EXPECT_EQ(lookup.context->session->get("usty"), Variant(""));
  EXPECT_EQ(lookup.context->session->get("usqy"), Variant(""));
  EXPECT_EQ(lookup.component.Conni, Variant("nosuch:database"));
  EXPECT_TRUE(lookup.component.sql.is_empty());
}

TEST(SubSiteLookup, ADatabaseFailurePassesOnAfterTheValuesAreReset) {
  UnreachableLookup lookup;
  Variant prefix = "abc";
  EXPECT_THROW(lookup.component.dlurl(prefix), db::DbError);

  // The old city and district are gone although the query failed, so the reset comes before the
  // database is asked.
  EXPECT_EQ(lookup.context->session->get("usty"), Variant(""));
  EXPECT_EQ(lookup.context->session->get("usqy"), Variant(""));
}

}  // namespace
}  // namespace lanteva
