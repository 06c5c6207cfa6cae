// Signing in and the account forms find an account by its login name among
// thousands of agents: each lookup reads the name's index on both engines,
// and where names repeat the oldest account still comes first.
#include "support/test_databases.h"

#include <gtest/gtest.h>

namespace lanteva {
namespace {

using test_support::MigratedEngineTest;

class LoginNameLookups : public MigratedEngineTest {
 protected:
  Variant add_account(const char* name, const char* level) {
    // The id becomes a 32-bit Variant, which serves both as a query parameter and as the expected
    // first id.
    return static_cast<std::int32_t>(
        db().insert("INSERT INTO j_admin (juser, pass, dj) VALUES (?, 'digest', ?)", {name, level}, "id"));
  }

  // The plan's lines as one text.
  std::string plan_of(const std::string& sql, const db::Params& params) {
    // SQLite puts the plan's wording in the last of several columns and PostgreSQL in its single
    // one, so reading the last column suits both.
    db::RecordSet plan = db().query(pick("EXPLAIN QUERY PLAN ", "EXPLAIN ") + sql, params);
    std::string text;
    for (; !plan.eof(); plan.move_next()) text += text_of(plan[plan.columns().back()]) + "\n";
    return text;
  }
};

TEST_P(LoginNameLookups, EachLookupByLoginNameReadsTheNameIndexAndGivesTheOldestAccountFirst) {
  const Variant li = add_account("li", "1");
  const Variant wang = add_account("wang", "yes");
  // PostgreSQL would rather scan a table of a few rows whole; 3000 more accounts and the ANALYZE
  // below give its planner cause to use the index.
  db().execute(pick("INSERT INTO j_admin (juser, pass, dj) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                    "SELECT i + 1 FROM n WHERE i < 3000) SELECT 'agent' || i, 'digest', 'yes' FROM n",
                    "INSERT INTO j_admin (juser, pass, dj) SELECT 'agent' || i, 'digest', 'yes' "
                    "FROM generate_series(1, 3000) AS n(i)"));
  // Repeats the name with a higher id, so the order of equal names can be checked.
  const Variant later_li = add_account("li", "2");
  add_account("wang", "yes");
  db().execute("ANALYZE");

  struct Case {
    std::string sql;
    db::Params params;
    // Left empty where the plan alone is checked.
    Variant first_id;
  };
  // The third query leaves out the first li by its id, so the later li is what it has to find.
  const Case cases[] = {
      {"SELECT id, juser, pass FROM j_admin WHERE juser = ? AND pass = ? AND dj IN ('1', '2', '3') ORDER BY id",
       {"li", "digest"}, li},
      {"SELECT * FROM j_admin WHERE juser = ? AND dj = 'yes' AND pass = ? ORDER BY id", {"wang", "digest"},
       wang},
      {"SELECT id FROM j_admin WHERE juser = ? AND id <> ?", {"li", li}, later_li},
      {"SELECT id FROM j_admin WHERE juser = ?", {"agent2999"}, {}},
  };
  for (const Case& c : cases) {
    const std::string plan = plan_of(c.sql, c.params);
    EXPECT_NE(plan.find("j_admin_juser"), std::string::npos) << c.sql << "\n" << plan;
    // TEMP B-TREE is SQLite's wording for a separate sort step; without it, equal names must leave
    // the index already in id order.
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << "the order comes from the index: " << c.sql;
    if (!c.first_id.is_empty()) {
      EXPECT_EQ(db().query(c.sql, c.params)["id"], c.first_id) << c.sql;
    }
  }
}

LANTEVA_ON_BOTH_ENGINES(LoginNameLookups);

}  // namespace
}  // namespace lanteva
