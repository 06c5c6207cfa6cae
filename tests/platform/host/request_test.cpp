/*
 * Checks how a page reads its request: collections that ignore case in keys and join repeated
 * values, a combined lookup that goes through the collections in order, and server variables that
 * are made only when a key calls for them.
 */
#include "platform/host/request.h"

#include <gtest/gtest.h>

namespace lanteva::host {
namespace {

TEST(ValueCollection, RepeatedKeysReadAsTheirValuesJoinedInOrder) {
  ValueCollection form;
  form.add("lm", "1");
  form.add("LM", "");
  form.add("lm", "3");
  // The empty second value keeps its place, which is why two separators stand together.
  EXPECT_EQ(form.get("Lm"), Variant("1, , 3"));
  EXPECT_EQ(form.keys(), std::vector<std::string>{"lm"});

  // Unlike add, set discards the values collected so far.
  form.set("lm", "9");
  EXPECT_EQ(form.get("lm"), Variant("9"));
}

TEST(ValueCollection, AnAbsentKeyIsEmptyAndAPresentEmptyOneIsEmptyText) {
  ValueCollection query;
  query.add("action", "");
  EXPECT_EQ(query.get("action"), Variant(""));
  EXPECT_TRUE(query.get("id").is_empty());
  EXPECT_TRUE(query.has("ACTION"));
  EXPECT_FALSE(query.has("id"));
}

TEST(Request, CombinedLookupTakesTheFirstCollectionThatHasTheKey) {
  Request request;
  request.query_string.add("id", "");  // present but empty still wins
  request.form.add("id", "7");
  request.form.add("name", "上海");
  request.cookies.add("name", "cookie");
  request.cookies.add("theme", "blue");
  request.server_variables().set("SERVER_NAME", "example.com");

  EXPECT_EQ(request("ID"), Variant(""));
  EXPECT_EQ(request("name"), Variant("上海"));
  EXPECT_EQ(request("theme"), Variant("blue"));
  EXPECT_EQ(request("server_name"), Variant("example.com"));
  EXPECT_TRUE(request("missing").is_empty());
}

// Names it may hold, and how often it was asked to make them.
class CountingSource final : public ServerVariableSource {
 public:
  explicit CountingSource(int& makes) : makes_(makes) {}
  bool may_hold(std::string_view key) const override { return key == "URL"; }
  void make(ValueCollection& variables) const override {
    ++makes_;
    variables.set("URL", "/a.asp");
  }

 private:
  // A reference, so that the const make can count and the test can still read the number after the
  // request has taken over the source.
  int& makes_;
};

TEST(Request, ServerVariablesAreMadeOnceAndOnlyForAKeyTheyMayHold) {
  int makes = 0;
  Request request;
  request.make_server_variables_from(std::make_unique<CountingSource>(makes));
  EXPECT_TRUE(request("id").is_empty());
  // No collection has "id" and may_hold refuses it, so the miss costs nothing.
  EXPECT_EQ(makes, 0);
  EXPECT_EQ(request("URL"), Variant("/a.asp"));
  EXPECT_EQ(request.ServerVariables("URL"), Variant("/a.asp"));
  EXPECT_EQ(request.server_variables().keys(), std::vector<std::string>{"URL"});
  // Three reads after the miss, yet one make: the result is kept.
  EXPECT_EQ(makes, 1);
}

}  // namespace
}  // namespace lanteva::host
