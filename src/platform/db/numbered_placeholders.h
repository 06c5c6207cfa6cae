// Placeholders as an engine numbers them: "?" becomes $1, $2, ... in order
// for libpq, except inside quoted strings, quoted names and comments. A
// statement that repeats a value binds it once among its first values and
// names it again as "?N" (the N-th value) wherever it repeats it; its plain
// "?" then take the values after those, in order. SQLite numbers them the
// same way as "?N" (mark '?').
#pragma once

#include <string>
#include <string_view>

namespace lanteva::db {

struct NumberedSql {
  std::string text;
  int placeholders = 0;  // the values the statement binds
  int named = 0;         // of them, those named as "?N"
};

NumberedSql numbered_placeholders(std::string_view sql, char mark = '$');

}  // namespace lanteva::db
