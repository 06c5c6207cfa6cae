// libpq numbers its placeholders: "?" becomes $1, $2, ... in order, except
// inside quoted strings, quoted names and comments.
#pragma once

#include <string>
#include <string_view>

namespace lanteva::db {

struct NumberedSql {
  std::string text;
  int placeholders = 0;
};

NumberedSql numbered_placeholders(std::string_view sql);

}  // namespace lanteva::db
