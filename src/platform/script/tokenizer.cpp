/*
 * Cuts a statement into tokens in one left-to-right pass. The loop in run skips blanks, stops at
 * the end or at a comment, and otherwise lets next choose a reader from the first characters. Each
 * reader moves the shared position past what it consumed, which is what keeps the loop advancing.
 * Numeric literals are converted on the way, so a number token carries a typed value beside its
 * spelling.
 */
#include "platform/script/tokenizer.h"

#include "platform/script/script_error.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace lanteva::script {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_hex_digit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A whole literal is Integer when it fits 16 bits, Long when it fits 32,
// Double beyond, as the language types it.
Variant whole_literal(double value) {
  // Only upper bounds are tested because a sign is a separate symbol token, so value is never
  // negative. 32767 gives an Integer, 32768 a Long and 2147483648 a Double.
  if (value <= std::numeric_limits<std::int16_t>::max()) return Variant(static_cast<std::int16_t>(value));
  if (value <= std::numeric_limits<std::int32_t>::max()) return Variant(static_cast<std::int32_t>(value));
  return Variant(value);
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::vector<Token> run() {
    std::vector<Token> tokens;
    while (true) {
      skip_blanks();
      // Comments are looked for only where a token would start, so an apostrophe inside a string
      // literal stays text.
      if (at_end() || peek() == '\'' || rem_comment()) break;
      tokens.push_back(next());
    }
    tokens.push_back(Token{Token::Kind::end, "", {}});
    return tokens;
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  // Past the end this gives a NUL character, which none of the character tests accept, so readers
  // can look ahead without a bounds check.
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  void skip_blanks() {
    while (!at_end() && (peek() == ' ' || peek() == '\t')) ++pos_;
  }

  bool rem_comment() const {
    // The character after the word must not continue a name: remark is a name, rem alone starts a
    // comment.
    return same_name(text_.substr(pos_, 3), "rem") && !is_letter(peek(3)) && !is_digit(peek(3)) && peek(3) != '_';
  }

  Token next() {
    const char c = peek();
    if (c == '\r' || c == '\n' || c == ':') {
      ++pos_;
      return Token{Token::Kind::separator, std::string(1, c), {}};
    }
    if (c == '"') return string_literal();
    if (is_digit(c) || (c == '.' && is_digit(peek(1)))) return number_literal();
    // Without a hex digit after it, &h is the concatenation operator followed by a name, as in
    // &house.
    if (c == '&' && (peek(1) == 'h' || peek(1) == 'H') && is_hex_digit(peek(2))) return hex_literal();
    if (is_letter(c)) return name();
    return symbol();
  }

  Token string_literal() {
    std::string value;
    ++pos_;
    while (true) {
      if (at_end() || peek() == '\r' || peek() == '\n') throw ScriptError("Unterminated string constant");
      if (peek() == '"') {
        // A doubled quote stands for one: "a""b" reads as a"b. The first of the pair is skipped
        // here and the second appended below.
        if (peek(1) != '"') break;
        ++pos_;
      }
      value += text_[pos_++];
    }
    ++pos_;
    return Token{Token::Kind::text, std::move(value), {}};
  }

  Token number_literal() {
    const std::size_t start = pos_;
    bool whole = true;
    while (is_digit(peek())) ++pos_;
    if (peek() == '.') {
      whole = false;
      ++pos_;
      while (is_digit(peek())) ++pos_;
    }
    if (peek() == 'e' || peek() == 'E') {
      whole = false;
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (!is_digit(peek())) throw ScriptError("Syntax error: a number's exponent needs digits");
      while (is_digit(peek())) ++pos_;
    }
    const std::string spelling(text_.substr(start, pos_ - start));
    double value;
    try {
      value = std::stod(spelling);
    } catch (const std::out_of_range&) {
      throw ScriptError("Overflow: the number " + spelling + " is too large");
    }
    return Token{Token::Kind::number, spelling, whole ? whole_literal(value) : Variant(value)};
  }

  Token hex_literal() {
    const std::size_t start = pos_;
    pos_ += 2;
    std::uint64_t value = 0;
    while (is_hex_digit(peek())) {
      const char digit = static_cast<char>(std::tolower(static_cast<unsigned char>(peek())));
      value = value * 16 + static_cast<std::uint64_t>(is_digit(digit) ? digit - '0' : digit - 'a' + 10);
      // Tested after each digit, so value stays far below the 64-bit limit however long the
      // literal is.
      if (value > 0xFFFFFFFFu) throw ScriptError("Overflow: a hexadecimal number has at most eight digits");
      ++pos_;
    }
    // Four digits or fewer make an Integer, more a Long, both as two's complement.
    const std::string spelling(text_.substr(start, pos_ - start));
    Token token{Token::Kind::number, spelling, {}};
    // The value decides, not the digit count: &H0000FFFF is the Integer -1, &H10000 the Long 65536
    // and &HFFFFFFFF the Long -1.
    if (value <= 0xFFFF) {
      token.number = Variant(static_cast<std::int16_t>(value));
    } else {
      token.number = Variant(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    }
    return token;
  }

  Token name() {
    const std::size_t start = pos_;
    while (is_letter(peek()) || is_digit(peek()) || peek() == '_') ++pos_;
    return Token{Token::Kind::name, std::string(text_.substr(start, pos_ - start)), {}};
  }

  Token symbol() {
    // Tried before single characters; otherwise <= would come out as < and then =.
    for (std::string_view two : {"<=", ">=", "<>"}) {
      if (text_.substr(pos_, 2) == two) {
        pos_ += 2;
        return Token{Token::Kind::symbol, std::string(two), {}};
      }
    }
    const char c = peek();
    if (std::string_view("+-*/\\^&=<>(),").find(c) == std::string_view::npos) {
      throw ScriptError("Invalid character \"" + std::string(1, c) + "\" in the statement");
    }
    ++pos_;
    return Token{Token::Kind::symbol, std::string(1, c), {}};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative arguments other than EOF, hence the casts for bytes above
    // 127.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool Token::is_name(std::string_view s) const { return kind == Kind::name && same_name(spelling, s); }

std::vector<Token> tokenize(std::string_view statement) { return Scanner(statement).run(); }

}  // namespace lanteva::script
