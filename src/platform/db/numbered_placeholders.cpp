#include "platform/db/numbered_placeholders.h"

namespace lanteva::db {

NumberedSql numbered_placeholders(std::string_view sql) {
  NumberedSql numbered;
  numbered.text.reserve(sql.size() + 8);
  std::size_t i = 0;
  auto copy_until = [&](std::string_view end) {
    const std::size_t stop = sql.find(end, i);
    const std::size_t next = stop == std::string_view::npos ? sql.size() : stop + end.size();
    numbered.text.append(sql.substr(i, next - i));
    i = next;
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // A doubled quote inside ends one quoted run and starts the next,
      // which comes out the same.
      numbered.text += c;
      ++i;
      copy_until(std::string_view(&c, 1));
    } else if (sql.substr(i, 2) == "--") {
      copy_until("\n");
    } else if (sql.substr(i, 2) == "/*") {
      copy_until("*/");
    } else if (c == '?') {
      numbered.text += '$' + std::to_string(++numbered.placeholders);
      ++i;
    } else {
      numbered.text += c;
      ++i;
    }
  }
  return numbered;
}

}  // namespace lanteva::db
