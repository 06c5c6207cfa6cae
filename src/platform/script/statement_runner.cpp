/*
 * Runs one script statement at a time against a list of variables that lasts from one run to the
 * next. The text is cut into tokens, and a parser walks them once, computing values as it goes
 * without building a tree. Each precedence level is a method that asks the next tighter level for
 * its operands and combines them from left to right. Names are tried as refused names, then as
 * built-in functions, and only then as variables. Errors from values are turned into ScriptError
 * on the way out.
 */
#include "platform/script/statement_runner.h"

#include "platform/script/builtin_functions.h"
#include "platform/script/operators.h"
#include "platform/script/script_error.h"
#include "platform/script/tokenizer.h"

#include <algorithm>

namespace lanteva::script {

namespace {

using Variables = std::vector<std::pair<std::string, Variant>>;

// Deep enough for any statement a page writes, shallow enough that nested
// parentheses cannot exhaust the stack.
constexpr int max_nesting = 100;

// Neither variables nor functions can have these names. expect_name rejects them, so statement()
// has to test for Dim, Call and Set before it asks for a name.
constexpr std::string_view reserved_words[] = {"And", "Or", "Xor", "Eqv", "Imp", "Not", "Mod", "Is",
                                               "Dim", "Set", "Call", "True", "False", "Empty", "Null"};

bool is_reserved(std::string_view name) {
  return std::any_of(std::begin(reserved_words), std::end(reserved_words),
                     [&](std::string_view word) { return same_name(word, name); });
}

// Recursive descent over the tokens of one statement, evaluating as it goes;
// the levels follow the language's precedence, lowest first.
class Parser {
 public:
  Parser(std::vector<Token> tokens, Variables& variables) : tokens_(std::move(tokens)), variables_(variables) {}

  void statement() {
    skip_separators();
    // Text that holds nothing but line ends is accepted and does nothing.
    if (at(Token::Kind::end)) return;
    if (peek().is_name("Dim")) {
      advance();
      do declare(expect_variable_name());
      while (accept_symbol(","));
    } else if (peek().is_name("Call")) {
      advance();
      call_statement(expect_name());
    } else {
      // Set is simply skipped: Set x = 1 runs as x = 1.
      if (peek().is_name("Set")) advance();
      const std::string name = expect_name();
      // Only the = right after the leading name assigns; later ones compare. In a = b = 2, the
      // truth value of b = 2 is stored in a.
      if (accept_symbol("=")) {
        // Checked before the right side is evaluated, so a name that cannot be assigned fails
        // first.
        check_assignable(name);
        assign(name, expression());
      } else {
        call_statement(name);
      }
    }
    skip_separators();
    // By now the statement has been carried out, so an assignment made before leftover text
    // remains in the variables.
    if (!at(Token::Kind::end)) throw ScriptError("Expected end of statement: one statement runs at a time");
  }

 private:
  // ---- statements --------------------------------------------------------

  void call_statement(const std::string& name) {
    std::vector<Variant> arguments;
    // A parenthesis after the name always opens the argument list. Len ("a") & "b" is therefore a
    // call followed by leftover text, which is an error.
    if (peek().is_symbol("(")) {
      arguments = parenthesised_arguments();
    } else if (!at(Token::Kind::end) && !at(Token::Kind::separator)) {
      do arguments.push_back(expression());
      while (accept_symbol(","));
    }
    // The result is dropped, but a wrong argument still raises its error.
    call(name, arguments);
  }

  void check_assignable(const std::string& name) const {
    if (is_refused_name(name)) refuse(name);
    if (is_builtin_function(name)) throw ScriptError("Illegal assignment: " + name + " is a function of the language");
  }

  void declare(const std::string& name) {
    // Declaring a known name again keeps its value; a new one starts as Empty.
    if (!find(name)) variables_.emplace_back(name, Variant());
  }

  void assign(const std::string& name, Variant value) {
    if (Variant* existing = find(name)) {
      *existing = std::move(value);
    } else {
      // No Dim is needed: the first assignment creates the variable.
      variables_.emplace_back(name, std::move(value));
    }
  }

  // ---- expressions, lowest precedence first --------------------------------

  Variant expression() { return binary_level(0); }

  // Levels 0 to 4 index the table from Imp, the loosest, to And, the tightest, and level 5 passes
  // on to Not. In a Or b And c, level 3 reads a, then gets b And c as one value from level 4.
  Variant binary_level(std::size_t level) {
    // Logical operators, each its own level; Not and the comparisons below them.
    static constexpr std::string_view logical_levels[] = {"Imp", "Eqv", "Xor", "Or", "And"};
    if (level == std::size(logical_levels)) return not_level();
    Variant left = binary_level(level + 1);
    while (peek().is_name(logical_levels[level])) {
      advance();
      // The right side is evaluated whatever the left side is: False And 1 / 0 still raises the
      // division error.
      left = apply_binary(logical_levels[level], left, binary_level(level + 1));
    }
    return left;
  }

  Variant not_level() {
    // Not takes a whole comparison as its operand, so Not a = b means Not (a = b).
    if (peek().is_name("Not")) {
      advance();
      // A run of Nots recurses once for each, so it counts towards the nesting limit just as
      // parentheses do.
      const Nesting nested(*this);
      return logical_not(not_level());
    }
    return comparison_level();
  }

  Variant comparison_level() {
    Variant left = concatenation_level();
    while (true) {
      std::string symbol;
      for (std::string_view s : {"=", "<>", "<", ">", "<=", ">="}) {
        if (peek().is_symbol(s)) symbol = s;
      }
      if (symbol.empty()) {
        if (peek().is_name("Is")) throw ScriptError("Object required: Is compares objects, and a statement has none");
        return left;
      }
      advance();
      // A chain compares the previous truth value with the next operand: 3 > 2 > 1 ends by
      // comparing True with 1.
      left = apply_binary(symbol, left, concatenation_level());
    }
  }

  Variant concatenation_level() {
    // Sums are formed before joining: "a" & 1 + 2 is "a3".
    Variant left = additive_level();
    while (accept_symbol("&")) left = apply_binary("&", left, additive_level());
    return left;
  }

  Variant additive_level() {
    Variant left = modulus_level();
    while (peek().is_symbol("+") || peek().is_symbol("-")) {
      const std::string symbol = advance().spelling;
      left = apply_binary(symbol, left, modulus_level());
    }
    return left;
  }

  Variant modulus_level() {
    Variant left = whole_division_level();
    while (peek().is_name("Mod")) {
      advance();
      left = apply_binary("Mod", left, whole_division_level());
    }
    return left;
  }

  Variant whole_division_level() {
    Variant left = multiplicative_level();
    while (accept_symbol("\\")) left = apply_binary("\\", left, multiplicative_level());
    return left;
  }

  Variant multiplicative_level() {
    Variant left = sign_level();
    while (peek().is_symbol("*") || peek().is_symbol("/")) {
      const std::string symbol = advance().spelling;
      left = apply_binary(symbol, left, sign_level());
    }
    return left;
  }

  // Negation binds less tightly than "^": -2 ^ 2 is -4.
  Variant sign_level() {
    if (peek().is_symbol("-") || peek().is_symbol("+")) {
      const bool minus = advance().spelling == "-";
      const Nesting nested(*this);
      Variant value = sign_level();
      // A plus sign returns the value untouched, so +"5" is still text; a minus makes it a number.
      return minus ? negate(value) : value;
    }
    return power_level();
  }

  Variant power_level() {
    Variant left = primary();
    // Powers group from the left: 2 ^ 3 ^ 2 is 8 ^ 2, which is 64.
    while (accept_symbol("^")) {
      // Signs after ^ belong to the exponent alone, and each minus flips the flag: 2 ^ -1 is 0.5,
      // and 2 ^ --1 is 2. The loop spares a recursion for each sign.
      bool minus = false;
      while (peek().is_symbol("-") || peek().is_symbol("+")) minus ^= advance().spelling == "-";
      Variant right = primary();
      left = apply_binary("^", left, minus ? negate(right) : right);
    }
    return left;
  }

  Variant primary() {
    const Token& token = peek();
    switch (token.kind) {
      case Token::Kind::number: return advance().number;
      case Token::Kind::text: return Variant(advance().spelling);
      case Token::Kind::name: return named_value();
      case Token::Kind::symbol:
        if (token.is_symbol("(")) {
          advance();
          // Taken before the inner expression, so the depth is checked before the recursion goes
          // further.
          const Nesting nested(*this);
          Variant value = expression();
          expect_symbol(")");
          return value;
        }
        break;
      default: break;
    }
    throw ScriptError(token.kind == Token::Kind::end ? "Syntax error: the statement ends where a value is expected"
                                                     : "Syntax error at \"" + token.spelling + "\"");
  }

  Variant named_value() {
    const Token& token = advance();
    if (token.is_name("True")) return Variant(true);
    if (token.is_name("False")) return Variant(false);
    if (token.is_name("Empty")) return Variant();
    if (token.is_name("Null")) return Variant::null();
    // Must follow the four constants above, which are reserved words themselves.
    if (is_reserved(token.spelling)) throw ScriptError("Syntax error at \"" + token.spelling + "\"");
    const std::string name = token.spelling;
    // These names count as calls even without parentheses. Each function needs at least one
    // argument, so a bare Len fails on its argument count instead of reading as a variable.
    if (is_refused_name(name) || is_builtin_function(name)) {
      std::vector<Variant> arguments;
      if (peek().is_symbol("(")) arguments = parenthesised_arguments();
      return call(name, arguments);
    }
    if (peek().is_symbol("(")) throw ScriptError("Type mismatch: " + name + " is neither a function nor an array");
    const Variant* value = find(name);
    // A name that was never set reads as Empty, and reading it does not create it.
    return value ? *value : Variant();
  }

  std::vector<Variant> parenthesised_arguments() {
    expect_symbol("(");
    const Nesting nested(*this);
    std::vector<Variant> arguments;
    // Empty parentheses give no arguments. Once there is one, every comma must be followed by a
    // value.
    if (!accept_symbol(")")) {
      do arguments.push_back(expression());
      while (accept_symbol(","));
      expect_symbol(")");
    }
    return arguments;
  }

  Variant call(const std::string& name, const std::vector<Variant>& arguments) {
    // Both ways of calling, as a statement and inside an expression, end here, so this test covers
    // them both.
    if (is_refused_name(name)) refuse(name);
    if (!is_builtin_function(name)) throw ScriptError("Type mismatch: " + name + " is not a function of the language");
    return call_builtin(name, arguments);
  }

  [[noreturn]] static void refuse(const std::string& name) {
    throw ScriptError("Permission denied: " + name +
                      " is refused, since a statement must not reach outside the evaluator");
  }

  // ---- tokens --------------------------------------------------------------

  // Counts the levels of nesting while it lives.
  class Nesting {
   public:
    explicit Nesting(Parser& parser) : parser_(parser) {
      // Exactly 100 levels pass and the next one throws. The destructor does not run after that
      // throw, but the parser ends with the statement, so the count is not used again.
      if (++parser_.depth_ > max_nesting) throw ScriptError("Out of stack space: the statement nests too deeply");
    }
    ~Nesting() { --parser_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Parser& parser_;
  };

  // There is no bounds check, so the list must finish with an end token.
  const Token& peek() const { return tokens_[position_]; }
  bool at(Token::Kind kind) const { return peek().kind == kind; }
  const Token& advance() {
    const Token& token = tokens_[position_];
    // Stays on the end token however often it is called, which keeps position_ inside the list.
    if (token.kind != Token::Kind::end) ++position_;
    return token;
  }
  // Consumes the token only when it matches, so callers can try one symbol after another.
  bool accept_symbol(std::string_view symbol) {
    if (!peek().is_symbol(symbol)) return false;
    advance();
    return true;
  }
  void expect_symbol(std::string_view symbol) {
    if (!accept_symbol(symbol)) throw ScriptError("Syntax error: expected \"" + std::string(symbol) + "\"");
  }
  std::string expect_name() {
    if (!at(Token::Kind::name) || is_reserved(peek().spelling)) throw ScriptError("Syntax error: expected a name");
    return advance().spelling;
  }
  std::string expect_variable_name() {
    std::string name = expect_name();
    check_assignable(name);
    return name;
  }
  // Only line ends are skipped. A separator with any other spelling stays, and statement() then
  // reports it as a second statement.
  void skip_separators() {
    while (at(Token::Kind::separator) && (peek().spelling == "\r" || peek().spelling == "\n")) advance();
  }

  // The pointer holds only until a variable is added, since growing the vector may move its
  // entries. declare and assign search here before adding, which keeps each name in the list once.
  Variant* find(std::string_view name) {
    for (auto& [known, value] : variables_) {
      if (same_name(known, name)) return &value;
    }
    return nullptr;
  }

  std::vector<Token> tokens_;
  std::size_t position_ = 0;
  int depth_ = 0;
  // Refers to the runner's own list, so changes are visible there at once and survive a later
  // error.
  Variables& variables_;
};

}  // namespace

void StatementRunner::run(std::string_view statement) {
  try {
    // Each run gets a new parser, with position and depth back at zero; only the variables carry
    // over.
    Parser(tokenize(statement), variables_).statement();
  } catch (const VbError& error) {
    // Callers need to catch just one type; a ScriptError raised inside passes through with its
    // text unchanged.
    throw ScriptError(std::string("Run-time error: ") + error.what());
  }
}

Variant StatementRunner::value_of(std::string_view name) const {
  for (const auto& [known, value] : variables_) {
    if (same_name(known, name)) return value;
  }
  // A name that was never set cannot be told apart from one that holds Empty.
  return Variant();
}

}  // namespace lanteva::script
