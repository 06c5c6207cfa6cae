/*
 * Checks raw HTTP/1.1 bytes against the methods that were sent and turns them into parsed answers,
 * throwing on the first departure from the rules. One cursor moves forward through the bytes: a
 * head is read line by line, then its fields decide whether the body is absent, chunked, counted
 * or runs to the end. Since nothing is skipped or searched for, a badly framed answer shows up
 * either at once or as a bad status line in the next one. The caller drives the loop and finally
 * checks that the cursor has reached the end.
 */
#include "server/strict_http.h"

#include <cctype>
#include <regex>

namespace lanteva::test_support {

namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower on a negative char is undefined, and bytes above 0x7F may be
    // negative.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Holds a view, not a copy, so the received bytes must outlive the reader.
class Reader {
 public:
  Reader(std::string_view bytes, bool closed) : bytes_(bytes), closed_(closed) {}

  bool at_end() const { return at_ == bytes_.size(); }

  StrictAnswer answer(const std::string& method, std::size_t number) {
    number_ = number;
    StrictAnswer answer;
    read_head(answer);
    // Any body bytes sent here stay unread, so they are then taken for the next status line or
    // left over at the end.
    bool no_body = method == "HEAD" || answer.status < 200 || answer.status == 204 || answer.status == 304;
    if (no_body) return answer;
    auto length = answer.header("Content-Length");
    auto coding = answer.header("Transfer-Encoding");
    if (!coding.empty()) {
      // The comparison is exact, so "Chunked" or "gzip, chunked" fails too.
      if (coding != "chunked") fail("Transfer-Encoding \"" + coding + "\"");
      answer.chunked = true;
      answer.body = read_chunks();
    } else if (!length.empty()) {
      answer.body = take(std::stoul(length), "the body");
    } else {
      // Without a length only the end of the connection marks the end of the body, so both the
      // close and its announcement are required.
      if (!closed_ || !same_name(answer.header("Connection"), "close")) {
        fail("a body with neither length nor chunks on a connection that goes on");
      }
      answer.body = std::string(bytes_.substr(at_));
      at_ = bytes_.size();
    }
    return answer;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("answer " + std::to_string(number_ + 1) + ": " + what + "\n--- received:\n" +
                             std::string(bytes_));
  }

 private:
  std::string line() {
    auto end = bytes_.find("\r\n", at_);
    if (end == std::string_view::npos) fail("a line without CR LF");
    std::string text(bytes_.substr(at_, end - at_));
    // The search stops at the first CR LF pair, so "a\nb\r\n" would otherwise pass as one line.
    if (text.find('\n') != std::string::npos || text.find('\r') != std::string::npos) fail("a bare CR or LF");
    at_ = end + 2;
    return text;
  }

  std::string take(std::size_t n, const char* what) {
    // Subtracting from the size avoids the wrap that at_ + n could have with a huge length; at_
    // never exceeds the size.
    if (bytes_.size() - at_ < n) fail(std::string(what) + " is shorter than its length");
    std::string text(bytes_.substr(at_, n));
    at_ += n;
    return text;
  }

  void read_head(StrictAnswer& answer) {
    static const std::regex status_line("HTTP/1\\.1 ([1-5][0-9][0-9]) [^\\x00-\\x1f]*");
    // A tab may stand in a value, other control characters may not.
    static const std::regex field("([!#$%&'*+.^_`|~0-9A-Za-z-]+): ?([^\\x00-\\x08\\x0a-\\x1f]*)");
    static const std::regex date("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-3][0-9] (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                 "[0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-6][0-9] GMT");
    std::smatch match;
    std::string first = line();
    if (!std::regex_match(first, match, status_line)) fail("status line \"" + first + "\"");
    answer.status = std::stoi(match[1]);
    for (std::string text = line(); !text.empty(); text = line()) {
      if (!std::regex_match(text, match, field)) fail("header line \"" + text + "\"");
      answer.headers.emplace_back(match[1], match[2]);
    }
    // header() returns just the first match, so a repeated field would go unnoticed without this
    // count.
    for (const char* single : {"Date", "Content-Length", "Transfer-Encoding"}) {
      std::size_t count = 0;
      for (const auto& [name, value] : answer.headers) count += same_name(name, single);
      if (count > 1) fail(std::string("more than one ") + single);
    }
    // A missing Date reads as "" and fails the pattern; interim answers are exempt.
    if (answer.status >= 200 && !std::regex_match(answer.header("Date"), date)) {
      fail("Date \"" + answer.header("Date") + "\"");
    }
    if (!answer.header("Content-Length").empty() && !answer.header("Transfer-Encoding").empty()) {
      fail("Content-Length beside Transfer-Encoding");
    }
    auto length = answer.header("Content-Length");
    // stoul alone would accept "+5" and read "12abc" as 12.
    if (!length.empty() && length.find_first_not_of("0123456789") != std::string::npos) {
      fail("Content-Length \"" + length + "\"");
    }
  }

  std::string read_chunks() {
    // Lower-case digits and nothing else: "1a" is 26 bytes, while "1A" or "1a;x" fails.
    static const std::regex size_line("[0-9a-f]+");
    std::string body;
    for (;;) {
      std::string size = line();
      if (!std::regex_match(size, size_line)) fail("chunk size line \"" + size + "\"");
      auto n = std::stoul(size, nullptr, 16);
      if (n == 0) break;
      body += take(n, "a chunk");
      // The CR LF must follow the counted bytes directly, so the line read here is empty.
      if (!line().empty()) fail("a chunk longer than its size");
    }
    if (!line().empty()) fail("trailer fields after the last chunk");
    return body;
  }

  std::string_view bytes_;
  bool closed_;
  std::size_t at_ = 0;
  std::size_t number_ = 0;
};

}  // namespace

std::string StrictAnswer::header(std::string_view name) const {
  for (const auto& [field, value] : headers) {
    if (same_name(field, name)) return value;
  }
  return "";
}

std::vector<StrictAnswer> read_strictly(std::string_view bytes, const std::vector<std::string>& methods, bool closed) {
  Reader reader(bytes, closed);
  std::vector<StrictAnswer> answers;
  // Interim answers are checked but not counted, so the method and number stay the same for the
  // answer after them.
  while (answers.size() < methods.size()) {
    auto answer = reader.answer(methods[answers.size()], answers.size());
    if (answer.status >= 200) answers.push_back(std::move(answer));  // an interim answer precedes the real one
  }
  if (!reader.at_end()) reader.fail("bytes after the last answer");
  return answers;
}

}  // namespace lanteva::test_support
