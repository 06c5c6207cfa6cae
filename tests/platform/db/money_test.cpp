/*
 * Tests money amounts from the plain number to the stored balance. Money::of turns a double into
 * an amount of four decimals or refuses it, a schema step makes an existing column exact, and
 * add_money changes a balance inside the database and reports done, out_of_range or no_row. The
 * database tests share one account table, which must be migrated before a row is added. They read
 * the stored value back after a change, so a refusal is also shown to leave the row alone.
 */
#include "platform/db/money.h"
#include "platform/db/schema.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lanteva::db {
namespace {

using test_support::EngineTest;

TEST(MoneyValues, RoundedAtTheFourthDecimalOfTheNumberAsWrittenAndRefusedBeyondTheRange) {
  struct Case {
    double amount;
    std::optional<double> money;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Halves go away from zero: 1.00005 gives 1.0001 and -1.00005 gives -1.0001. The range is
  // checked after rounding, so 99999999999.99995 becomes 1e11 and is accepted, while
  // 100000000000.0001 is still above the limit at four decimals and is refused.
  const Case cases[] = {
      {0.1, 0.1},
      {0.1 + 0.2, 0.3},
      {1.00005, 1.0001},
      {-1.00005, -1.0001},
      {2.00004999, 2.0},
      {0.00004, 0.0},
      {12345678.98765, 12345678.9877},  // the double lies below the half, the written number on it
      {1e11, 1e11},
      {-1e11, -1e11},
      {99999999999.99995, 1e11},
      {100000000000.0001, std::nullopt},
      {-1e12, std::nullopt},
      {1e308, std::nullopt},
      {inf, std::nullopt},
      {-inf, std::nullopt},
      {nan, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const std::optional<Money> money = Money::of(c.amount);
    // The doubles are compared exactly, so 0.1 + 0.2 must come back as the very double that 0.3 is
    // written as.
    EXPECT_EQ(money ? std::optional(money->value()) : std::nullopt, c.money);
  }
}

// A table made as a released step made it, then made exact.
const SchemaStep account_table{"test.1", "CREATE TABLE account (id {key}, balance {money}, whole INTEGER NOT NULL DEFAULT 0)"};
const SchemaStep exact_account{.id = "test.2", .ddl = "", .exact_money = {{"account", "balance"}}};
constexpr MoneyColumn balance{"account", "balance"};
// The third value is the column's own upper limit, the largest 32-bit integer, because the column
// is an INTEGER.
constexpr MoneyColumn whole_yuan{"account", "whole", 2147483647.0};

class MoneyWrites : public EngineTest {
 protected:
  std::int32_t add_account(const Variant& amount, std::int32_t whole = 0) {
    return static_cast<std::int32_t>(
        db().insert("INSERT INTO account (balance, whole) VALUES (?, ?)", {amount, whole}, "id"));
  }
  // The column name is joined into the text since a placeholder can only stand for a value; the id
  // is bound.
  Variant stored(std::int32_t id, const char* column = "balance") {
    return db().scalar(std::string("SELECT ") + column + " FROM account WHERE id = ?", {id});
  }
};

// The rows must go in between the two migrations: the second call applies only test.2 and so meets
// amounts that are already stored.
TEST_P(MoneyWrites, ExistingAmountsAreRoundedWhenTheColumnIsMadeExact) {
  migrate(db(), {account_table});
  const std::int32_t drifted = add_account(0.1 + 0.2);
  const std::int32_t long_one = add_account(1.23456);
  const std::int32_t none = add_account(Variant::null());
  migrate(db(), {account_table, exact_account});

  EXPECT_EQ(stored(drifted), Variant(0.3)) << "read back as a number, as before";
  EXPECT_EQ(stored(long_one), Variant(1.2346));
  EXPECT_TRUE(stored(none).is_null());
  if (engine() == Engine::postgresql) {
    EXPECT_EQ(stored(add_account(2.00005)), Variant(2.0001)) << "the column itself is numeric(19,4)";
  }
}

TEST_P(MoneyWrites, AdditionsRoundInTheStatementAndStopAtTheRange) {
  migrate(db(), {account_table, exact_account});
  const std::int32_t id = add_account(Variant::null());
  // Ten plain additions of the double 0.1 end at 0.9999999999999999; rounding at each addition
  // makes the sum exactly 1.
  for (int n = 0; n < 10; ++n) ASSERT_EQ(add_money(db(), balance, *Money::of(0.1), equal_to("id", id)), MoneyChange::done);
  EXPECT_EQ(stored(id), Variant(1.0)) << "a balance without value counts as 0";

  // The balance is 1 here, so this lands exactly on the limit, which is still allowed; 0.0001 more
  // is not.
  EXPECT_EQ(add_money(db(), balance, *Money::of(Money::limit - 1), equal_to("id", id)), MoneyChange::done);
  EXPECT_EQ(add_money(db(), balance, *Money::of(0.0001), equal_to("id", id)), MoneyChange::out_of_range);
  EXPECT_EQ(stored(id), Variant(Money::limit));
  EXPECT_EQ(add_money(db(), balance, Money(1), equal_to("id", id + 1)), MoneyChange::no_row);
}

TEST_P(MoneyWrites, TheChangeReadsBackTheRowAsItLeftItAndNothingWhenItChangedNothing) {
  migrate(db(), {account_table, exact_account});
  const std::int32_t id = add_account(2.5, 7);
  const MoneyResult done = add_money(db(), balance, *Money::of(0.25), equal_to("id", id), {"balance", "whole"});
  ASSERT_EQ(done.change, MoneyChange::done);
  EXPECT_EQ(done.row["balance"], Variant(2.75));
  EXPECT_EQ(done.row["whole"], Variant(7));

  // 2.75 plus the limit is out of range, so no row comes back and the balance stays as it was.
  const MoneyResult refused = add_money(db(), balance, *Money::of(Money::limit), equal_to("id", id), {"balance"});
  EXPECT_EQ(refused.change, MoneyChange::out_of_range);
  EXPECT_TRUE(refused.row.eof());
  EXPECT_EQ(stored(id), Variant(2.75));
}

TEST_P(MoneyWrites, AWholeColumnStopsAtItsOwnRangeWithoutOverflowing) {
  migrate(db(), {account_table});
  const std::int32_t id = add_account(0.0, 1);
  // 1 + 2147483647 is one more than the column can hold, and it must be reported as out_of_range
  // instead of failing as an integer overflow in the database.
  EXPECT_EQ(add_money(db(), whole_yuan, Money(2147483647), equal_to("id", id)), MoneyChange::out_of_range);
  EXPECT_EQ(stored(id, "whole"), Variant(1));
  EXPECT_EQ(add_money(db(), whole_yuan, Money(2147483646), equal_to("id", id)), MoneyChange::done);
  EXPECT_EQ(stored(id, "whole"), Variant(2147483647));
  EXPECT_EQ(add_money(db(), whole_yuan, -Money(2147483647), equal_to("id", id)), MoneyChange::done);
  EXPECT_EQ(stored(id, "whole"), Variant(0));
}

LANTEVA_ON_BOTH_ENGINES(MoneyWrites);

}  // namespace
}  // namespace lanteva::db
