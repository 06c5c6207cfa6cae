#include "platform/db/numbered_placeholders.h"

#include <cctype>

namespace lanteva::db {
namespace {

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Calls placeholder(number or 0 for a plain "?", its length) at each
// placeholder and text(run) for everything between them.
template <typename Text, typename Placeholder>
void scan(std::string_view sql, Text text, Placeholder placeholder) {
  std::size_t i = 0;
  std::size_t run = 0;
  auto skip_until = [&](std::string_view end) {
    const std::size_t stop = sql.find(end, i);
    i = stop == std::string_view::npos ? sql.size() : stop + end.size();
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // A doubled quote inside ends one quoted run and starts the next,
      // which comes out the same.
      ++i;
      skip_until(std::string_view(&c, 1));
    } else if (sql.substr(i, 2) == "--") {
      skip_until("\n");
    } else if (sql.substr(i, 2) == "/*") {
      skip_until("*/");
    } else if (c == '?') {
      text(sql.substr(run, i - run));
      std::size_t end = i + 1;
      int number = 0;
      while (end < sql.size() && is_digit(sql[end])) number = number * 10 + (sql[end++] - '0');
      placeholder(number);
      i = run = end;
    } else {
      ++i;
    }
  }
  text(sql.substr(run));
}

}  // namespace

NumberedSql numbered_placeholders(std::string_view sql, char mark) {
  NumberedSql numbered;
  int plain = 0;
  scan(sql, [](std::string_view) {}, [&](int number) {
    if (number > numbered.named) numbered.named = number;
    if (number == 0) ++plain;
  });
  numbered.placeholders = numbered.named + plain;
  numbered.text.reserve(sql.size() + 8);
  int next = numbered.named;
  scan(sql, [&](std::string_view run) { numbered.text.append(run); },
       [&](int number) { numbered.text += mark + std::to_string(number == 0 ? ++next : number); });
  return numbered;
}

}  // namespace lanteva::db
