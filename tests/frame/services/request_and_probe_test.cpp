/*
 * Checks services that depend on the request or the server: reading a value from the query string
 * or form, probing whether an object can be created, and executing a statement. Each test calls
 * start first, which ties the component to a fresh context. The fixture keeps that context as
 * well, so tests can change the server's behaviour and read what was written.
 */
#include "frame/setup.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

namespace lanteva {
namespace {

using test_support::PageRequest;

// A component started on a request with the given query string and form.
class ServicePage : public ::testing::Test {
 protected:
  // A request has to be filled in before it is passed here, since the context is built from it at
  // once.
  void start(const PageRequest& request = {}) {
    context_ = test_support::make_test_context("sqlite:unused.db", request);
    component.OnStartPage(context_);
  }
  const std::string& written() const { return context_->response->body(); }

  setup component;
  std::shared_ptr<host::ScriptingContext> context_;
};

TEST_F(ServicePage, GggPrefersANonBlankQueryValueOverTheForm) {
  PageRequest request;
  // Each key covers one case: page is in both places and the query wins, while blank holds only
  // spaces in the query and falls through to the form.
  request.query = {{"page", "3"}, {"blank", "   "}, {"spaced", "  a b  "}};
  request.form = {{"page", "5"}, {"blank", " 7 "}, {"only_form", "x"}};
  start(request);

  EXPECT_EQ(component.GGG(Variant("page")), Variant("3"));
  EXPECT_EQ(component.GGG(Variant("blank")), Variant("7"));  // spaces alone count as absent
  EXPECT_EQ(component.GGG(Variant("only_form")), Variant("x"));
  EXPECT_EQ(component.GGG(Variant("spaced")), Variant("a b"));
  EXPECT_TRUE(component.GGG(Variant("missing")).is_empty());
}

TEST_F(ServicePage, GggTrimsTheJoinedValuesOfARepeatedKeyAtTheEndsOnly) {
  PageRequest request;
  request.form = {{"id", " 4"}, {"id", "9 "}};
  start(request);
  // The two values are joined as " 4, 9 " and only then trimmed, so the blank after the comma
  // stays.
  EXPECT_EQ(component.GGG(Variant("id")), Variant("4, 9"));
}

TEST_F(ServicePage, ObjectProbeSucceedsQuietlyForAClassTheServerCreates) {
  start();
  Variant file_system("Scripting.FileSystemObject");
  EXPECT_TRUE(component.IsObjInstalled(file_system));
  EXPECT_EQ(written(), "");
}

TEST_F(ServicePage, ObjectProbeFailureWritesItsAlertOncePerCall) {
  start();
  // Earlier output shows that the alert is appended and replaces nothing.
  component.Response->Write("<p>");
  // The same class is created without trouble in the test before, so the failure here comes from
  // the server's refusal and not from the name.
  context_->server->refuse_object_creation(true);
  Variant file_system("Scripting.FileSystemObject");
  EXPECT_FALSE(component.IsObjInstalled(file_system));
  EXPECT_FALSE(component.IsObjInstalled(file_system));
  EXPECT_EQ(written(), "<p><script>alert('服务器不支持！');</script><script>alert('服务器不支持！');</script>");
}

TEST_F(ServicePage, ObjectProbeOfAnUnknownClassFails) {
  start();
  Variant unknown("No.SuchClass");
  EXPECT_FALSE(component.IsObjInstalled(unknown));
  EXPECT_EQ(written(), "<script>alert('服务器不支持！');</script>");
}

TEST_F(ServicePage, ExecuteReturnsQuietlyWhateverTheStatement) {
  start();
  // Covers an empty statement, a valid one, a syntax error, a division by zero and a refused
  // object creation. The failing ones must neither throw nor write to the page.
  for (const char* statement : {"", "x = Len(\"abc\")", "x = (1 +", "x = 1 / 0",
                                "Set fso = CreateObject(\"Scripting.FileSystemObject\")"}) {
    SCOPED_TRACE(statement);
    Variant text(statement);
    EXPECT_NO_THROW(component.Execute(text));
    EXPECT_EQ(text, Variant(statement));
  }
  EXPECT_EQ(written(), "");
}

}  // namespace
}  // namespace lanteva
