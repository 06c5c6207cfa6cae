/*
 * Follows a setup component through creation, OnStartPage and OnEndPage. The first and last tests
 * walk property_names() and read each member by name, so a member added to that table is checked
 * here too and must either fit the last branch or get one of its own. The two name sets decide
 * which value is expected.
 */
#include "frame/member_table.h"
#include "frame/setup.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lanteva {
namespace {

const std::set<std::string_view> object_members = {"ScriptingContext", "Application", "Request",
                                                   "Response",         "Server",      "Session",
                                                   "conn",             "rs",          "rss"};
// These six are also in object_members, so the page end test has to ask about this set first.
const std::set<std::string_view> host_objects = {"ScriptingContext", "Application", "Request",
                                                 "Response",         "Server",      "Session"};

// An object Variant with a null pointer, which is not the same as an Empty one: creation expects
// this for the object members and Empty for those without a default.
Variant nothing() { return Variant(std::shared_ptr<Object>()); }

TEST(SetupCreation, LeavesEveryMemberEmptyButTheCollectionDefaults) {
  const setup component;
  for (std::string_view name : property_names()) {
    SCOPED_TRACE(std::string(name));
    const Variant value = get_property(component, name);
    if (name == "blnPassedTest" || name == "PictureExist") {
      EXPECT_EQ(value, Variant(false));
    } else if (name == "isEdit" || name == "Action") {
      EXPECT_EQ(value, Variant(""));
    } else if (name == "ItemID") {
      EXPECT_EQ(value, Variant(std::int16_t{0}));
    } else if (object_members.contains(name)) {
      EXPECT_EQ(value, nothing());
    } else {
      EXPECT_TRUE(value.is_empty());
    }
  }
}

TEST(SetupPageStart, KeepsTheContextAndItsFiveHostObjects) {
  auto context = test_support::make_test_context("sqlite:unused.db");
  setup component;
  component.OnStartPage(context);

  EXPECT_EQ(component.ScriptingContext, context);
  EXPECT_EQ(component.Application, context->application);
  EXPECT_EQ(component.Request, context->request);
  EXPECT_EQ(component.Response, context->response);
  EXPECT_EQ(component.Server, context->server);
  EXPECT_EQ(component.Session, context->session);
  EXPECT_TRUE(component.Conni.is_empty());  // no connection is made here
}

TEST(SetupPageEnd, ReleasesTheSixHostReferencesAndNothingElse) {
  setup component;
  component.OnStartPage(test_support::make_test_context("sqlite:unused.db"));
  // conn, rs and rss share this one object, and the check after the page end asks for the same
  // pointer.
  auto record_set = std::make_shared<db::RecordSet>();
  for (std::string_view name : property_names()) {
    if (host_objects.contains(name)) continue;
    if (object_members.contains(name)) {
      set_property(component, name, Variant(std::static_pointer_cast<Object>(record_set)));
    } else if (name == "ItemID") {
      // ItemID holds a number, so it can't take its own name as its value as the members below do.
      component.ItemID = 7;
    } else {
      // Each of these members gets its own name as text, so a value that was cleared or swapped
      // with another shows up.
      set_property(component, name, Variant(std::string(name)));
    }
  }

  component.OnEndPage();

  for (std::string_view name : property_names()) {
    SCOPED_TRACE(std::string(name));
    const Variant value = get_property(component, name);
    if (host_objects.contains(name)) {
      EXPECT_EQ(value, nothing());
    } else if (object_members.contains(name)) {
      EXPECT_EQ(value.as_object(), record_set);
    } else if (name == "ItemID") {
      EXPECT_EQ(value, Variant(std::int16_t{7}));
    } else {
      EXPECT_EQ(value, Variant(std::string(name)));
    }
  }
}

}  // namespace
}  // namespace lanteva
