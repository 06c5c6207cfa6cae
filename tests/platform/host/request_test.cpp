#include "platform/host/request.h"

#include <gtest/gtest.h>

namespace lanteva::host {
namespace {

TEST(ValueCollection, RepeatedKeysReadAsTheirValuesJoinedInOrder) {
  ValueCollection form;
  form.add("lm", "1");
  form.add("LM", "");
  form.add("lm", "3");
  EXPECT_EQ(form.get("Lm"), Variant("1, , 3"));
  EXPECT_EQ(form.keys(), std::vector<std::string>{"lm"});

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
  request.server_variables.set("SERVER_NAME", "example.com");

  EXPECT_EQ(request("ID"), Variant(""));
  EXPECT_EQ(request("name"), Variant("上海"));
  EXPECT_EQ(request("theme"), Variant("blue"));
  EXPECT_EQ(request("server_name"), Variant("example.com"));
  EXPECT_TRUE(request("missing").is_empty());
}

}  // namespace
}  // namespace lanteva::host
