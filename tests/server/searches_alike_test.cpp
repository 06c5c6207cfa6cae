// The search boxes of the back office give one answer on both engines: the
// case of ASCII letters is ignored and nothing else (full-width letters are
// other letters), and a backslash in the search is a backslash.
#include "support/back_office.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

// One stored row, one search and whether the page must show the row. The search text is the first
// pair of the form, or of the query when the form is empty; the failure message reads it from
// there.
struct SearchCase {
  const char* page;
  const char* stored_sql;  // one row holding `stored`
  const char* stored;
  TextPairs query;
  TextPairs form;
  bool found;
};

class SearchesAlikeTest : public PageTest {};

TEST_P(SearchesAlikeTest, EachSearchFindsTheSameRowsOnBothEngines) {
  constexpr const char* product = "INSERT INTO j_product (product_name) VALUES (?)";
  constexpr const char* review = "INSERT INTO j_pvote (content, user_id) VALUES (?, 'li')";
  constexpr const char* sub_site = "INSERT INTO j_web (webdlid, webdlurl, webtel) VALUES ('77', 'zhang', ?)";
  constexpr const char* member = "INSERT INTO j_user (j_f_s, j_name, pic) VALUES (1, ?, 'a.jpg')";
  // Misses matter as much as hits. Pen Box is found by "pEN b", but Élan is not found by "élan",
  // because only ASCII letters fold. The text c\d must find c\d-1 and not cd-1, which it would
  // match if LIKE took the backslash as an escape.
  const SearchCase cases[] = {
      {"admin_product_list", product, "ＡＢＣ拼音卡", {}, {{"product_name", "ａｂｃ"}}, false},
      {"admin_product_list", product, "ＡＢＣ拼音卡", {}, {{"product_name", "ＡＢＣ"}}, true},
      {"admin_product_list", product, "Pen Box", {}, {{"product_name", "pEN b"}}, true},
      {"admin_product_list", product, "Élan", {}, {{"product_name", "élan"}}, false},
      {"admin_product_bbs", review, "Ｇｏｏｄ", {{"txtitle", "ｇｏｏｄ"}}, {}, false},
      {"admin_product_bbs", review, "Very GOOD", {{"txtitle", "good"}}, {}, true},
      {"admin_dlweb", sub_site, "c\\d-1", {}, {{"soso", "c\\d"}}, true},
      {"admin_dlweb", sub_site, "c\\d-1", {}, {{"soso", "C\\D"}}, true},
      {"admin_dlweb", sub_site, "cd-1", {}, {{"soso", "c\\d"}}, false},
      {"admin_pics", member, "Ｚhang", {}, {{"keyname", "ｚ"}, {"select", "j_name"}}, false},
      {"admin_pics", member, "a\\b", {}, {{"keyname", "A\\"}, {"select", "j_name"}}, true},
  };
  add_staff_account(db(), "boss", "1");
  for (const SearchCase& c : cases) {
    // Clears what earlier cases stored, so a hit can come only from this case's row.
    db().execute("DELETE FROM j_product");
    db().execute("DELETE FROM j_pvote");
    db().execute("DELETE FROM j_web WHERE webdlid = '77'");
    db().execute("DELETE FROM j_user");
    db().execute(c.stored_sql, {Variant(c.stored)});
    PageRequest request;
    request.query = c.query;
    request.form = c.form;
    const PageResult page = run_page(c.page, request, staff_session(db(), "boss"));
    // The sub-site is recognised by the link with its id, not by the stored phone text. This
    // compares pointers, not characters, so a sub-site case must use the sub_site constant itself.
    const std::string marker = c.stored_sql == sub_site ? "dlzn.asp?id=77" : c.stored;
    EXPECT_EQ(page.body.find(marker) != std::string::npos, c.found)
        << c.page << " holding " << c.stored << ", searched for " << (c.form.empty() ? c.query : c.form)[0].second;
  }
}

LANTEVA_ON_BOTH_ENGINES(SearchesAlikeTest);

}  // namespace
}  // namespace lanteva::test_support
