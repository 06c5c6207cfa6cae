// The members of each kind as the database keeps them, whoever writes the
// rows.
#include "member_page.h"

#include "members/member_lists.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

class MemberCountsTest : public MemberPageTest {
 protected:
  // The totals the database keeps, kind 1 first, then kind 2.
  std::pair<std::int32_t, std::int32_t> kept() const {
    return {members::members_of_kind(db(), 1), members::members_of_kind(db(), 2)};
  }
  // The same pair counted afresh from the rows, to hold against the kept totals.
  std::pair<std::int32_t, std::int32_t> counted() const {
    return {CLng(db().scalar("SELECT COUNT(*) FROM j_user WHERE j_f_s = 1")),
            CLng(db().scalar("SELECT COUNT(*) FROM j_user WHERE j_f_s = 2"))};
  }
};

TEST_P(MemberCountsTest, InsertsDeletesAndChangesOfKindAreCounted) {
  EXPECT_EQ(kept(), std::make_pair(0, 0));
  const std::int32_t a = add_member({{"j_f_s", 1}});
  const std::int32_t b = add_member({{"j_f_s", 1}});
  const std::int32_t c = add_member({{"j_f_s", 2}});
  // A null kind belongs to neither total, so these four rows give 2 and 1.
  const std::int32_t none = add_member({{"j_f_s", Variant::null()}});
  EXPECT_EQ(kept(), std::make_pair(2, 1));

  // Starting from (2, 1), a moves to kind 2 for (1, 2), none joins kind 1 for (2, 2), and b leaves
  // it for (1, 2).
  db().execute("UPDATE j_user SET j_f_s = 2 WHERE j_id = ?", {a});
  db().execute("UPDATE j_user SET j_f_s = 1 WHERE j_id = ?", {none});
  db().execute("UPDATE j_user SET j_f_s = NULL WHERE j_id = ?", {b});
  db().execute("UPDATE j_user SET zj = 5, j_f_s = j_f_s WHERE j_id = ?", {c});  // same kind: no change
  EXPECT_EQ(kept(), counted());

  // Deleting a takes one off kind 2; b has no kind by now, so its deletion must not lower either
  // total.
  db().execute("DELETE FROM j_user WHERE j_id IN (?, ?)", {a, b});
  EXPECT_EQ(kept(), counted());
  EXPECT_EQ(kept(), std::make_pair(1, 1));

  // The list pages show the kept totals.
  EXPECT_NE(get("zcls", {}).body.find("记录总数:1 每页20条"), std::string::npos);
  // Both rows that are left count here, one of each kind.
  EXPECT_NE(get("add", {}).body.find("记录总数:2 每页20条"), std::string::npos);
}

LANTEVA_ON_BOTH_ENGINES(MemberCountsTest);

}  // namespace
}  // namespace lanteva::test_support
