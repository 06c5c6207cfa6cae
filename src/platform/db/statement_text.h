// A statement written a piece at a time, its values in the order of its
// text: for the long reads of lists, which are made of parts with values.
#pragma once

#include "platform/db/paged_query.h"
#include "platform/db/sql_writer.h"
#include "platform/db/stored_values.h"

#include <cstdint>
#include <string>

namespace lanteva::db {

struct StatementText {
  Statement read;
  StatementText& operator<<(const std::string& text) {
    read.sql += text;
    return *this;
  }
  StatementText& operator<<(const Statement& part) {
    read.sql += part.sql;
    read.params.insert(read.params.end(), part.params.begin(), part.params.end());
    return *this;
  }
  StatementText& operator<<(const Condition& test) { return *this << Statement{test.text(), test.params}; }
  StatementText& value(std::int64_t n) {
    read.sql += "?";
    read.params.push_back(whole_number_value(n));
    return *this;
  }
};

}  // namespace lanteva::db
