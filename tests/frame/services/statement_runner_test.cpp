/*
 * Runs single script statements through StatementRunner and reads the results back with value_of.
 * Variables live in the runner, so a test that needs a clean start creates a new one. Statements
 * that cannot run raise ScriptError, and those that would reach outside the evaluator raise it
 * with the word refused in the message.
 */
#include "platform/script/script_error.h"
#include "platform/script/statement_runner.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva::script {
namespace {

struct ValueCase {
  const char* expression;
  Variant value;
};

// Each expression is run as "x = <expression>" on a fresh runner.
TEST(StatementRunner, EvaluatesLiteralsOperatorsAndPureFunctions) {
  // Several cases fix rules that are easy to get wrong. Power binds tighter than the minus sign,
  // so -2 ^ 2 is -4. CInt("2.5") gives 2, which makes the joined text 122. Null joined to a text
  // counts as empty, but Len(Null) stays Null. Len counts characters, not bytes, and a name never
  // set reads as empty.
  const ValueCase cases[] = {
      {"1 + 2 * 3", Variant(std::int32_t{7})},
      {"(1 + 2) * 3", Variant(std::int32_t{9})},
      {"-2 ^ 2", Variant(-4.0)},
      {"7 \\ 2", Variant(std::int32_t{3})},
      {"7 Mod 3", Variant(std::int32_t{1})},
      {"1 / 4", Variant(0.25)},
      {"\"a\" & 1 & \"b\"", Variant("a1b")},
      {"\"a\" + \"b\"", Variant("ab")},
      {"\"say \"\"hi\"\"\"", Variant("say \"hi\"")},
      {"&HFF", Variant(std::int16_t{255})},
      {"3 > 2 And Not 1 = 2", Variant(true)},
      {"\"b\" < \"a\" Or False", Variant(false)},
      {"Len(\"上海abc\")", Variant(std::int32_t{5})},
      {"Mid(\"abcdef\", 2, 3)", Variant("bcd")},
      {"UCase(Left(\"hello\", 2))", Variant("HE")},
      {"Replace(\"a-b-c\", \"-\", \"+\")", Variant("a+b+c")},
      {"InStr(\"abcabc\", \"c\")", Variant(std::int32_t{3})},
      {"CStr(12) & CInt(\"2.5\")", Variant("122")},
      {"IsNumeric(\" 3 \")", Variant(true)},
      {"Null & \"a\"", Variant("a")},
      {"Len(Null)", Variant::null()},
      {"never_set", Variant()},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.expression);
    StatementRunner runner;
    runner.run(std::string("x = ") + c.expression);
    // The variable was assigned as x and is read as X, so names must ignore case.
    EXPECT_EQ(runner.value_of("X"), c.value);
  }
}

TEST(StatementRunner, KeepsItsVariablesFromOneStatementToTheNext) {
  StatementRunner runner;
  // One runner serves all four statements. Comments and a trailing line break are ignored, and
  // Call discards the function's result.
  runner.run("Dim a, b");
  runner.run("a = 2 ' a comment");
  runner.run("b = a * 10\r\n");
  runner.run("Call UCase(\"ignored\")");
  EXPECT_EQ(runner.value_of("b"), Variant(std::int32_t{20}));
  EXPECT_TRUE(runner.value_of("c").is_empty());
}

TEST(StatementRunner, AnEmptyStatementDoesNothing) {
  StatementRunner runner;
  EXPECT_NO_THROW(runner.run(""));
  EXPECT_NO_THROW(runner.run("  ' only a comment"));
  EXPECT_NO_THROW(runner.run("Rem nothing"));
}

TEST(StatementRunner, RefusesWhatWouldReachOutsideTheEvaluator) {
  // The last statement only assigns to such a name, in lower case, and is refused all the same.
  for (const char* statement : {"Set fso = CreateObject(\"Scripting.FileSystemObject\")",
                                "x = GetObject(\"winmgmts:\")", "Execute \"x = 1\"", "x = Eval(\"1\")",
                                "ExecuteGlobal(\"x = 1\")", "createobject = 1"}) {
    SCOPED_TRACE(statement);
    StatementRunner runner;
    // EXPECT_THROW cannot look at the message, which is what tells a refusal from an ordinary
    // ScriptError.
    try {
      runner.run(statement);
      ADD_FAILURE() << "ran a refused statement";
    } catch (const ScriptError& error) {
      EXPECT_NE(std::string(error.what()).find("refused"), std::string::npos) << error.what();
    }
  }
}

TEST(StatementRunner, ReportsStatementsItCannotRun) {
  // The list mixes syntax errors, failures while evaluating and forms that are not supported, such
  // as two statements joined by a colon, member access and If. Assigning to a built-in function's
  // name and a number too large for a double fail as well.
  for (const char* statement : {"x = (1 +", "x = \"open", "x = 1 : y = 2", "x = 1 / 0", "x = CLng(\"abc\")",
                                "x = Mid(\"a\")", "x = NoSuchFunction(1)", "x = a.b", "Len = 1", "x", "x = 1e999",
                                "If x Then y = 1"}) {
    SCOPED_TRACE(statement);
    StatementRunner runner;
    EXPECT_THROW(runner.run(statement), ScriptError);
  }
}

TEST(StatementRunner, RefusesNestingDeeperThanItsLimit) {
  StatementRunner runner;
  // Parentheses and repeated minus signs are two separate ways to nest. Both need the limit,
  // because a stack overflow cannot be caught as an exception.
  EXPECT_THROW(runner.run("x = " + std::string(5000, '(') + "1" + std::string(5000, ')')), ScriptError);
  EXPECT_THROW(runner.run("x = " + std::string(5000, '-') + "1"), ScriptError);
}

}  // namespace
}  // namespace lanteva::script
