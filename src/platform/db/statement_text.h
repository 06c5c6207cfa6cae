// A statement written a piece at a time, its values in the order of its
// text: for the long reads of lists, which are made of parts with values.
#pragma once

#include "platform/db/paged_query.h"
#include "platform/db/sql_writer.h"
#include "platform/db/stored_values.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lanteva::db {

// Values a statement binds once and names wherever it repeats them, ahead
// of its other values: binding each place's copy was much of a deep page's
// cost on PostgreSQL. Each is named with its type, so that every place
// takes it alike (an untyped value takes the type of the first place the
// server reads, and another type elsewhere would refuse the statement).
struct NamedValues {
  Params values;
  Statement name(Variant value, std::string_view type) {
    values.push_back(std::move(value));
    return {"CAST(?" + std::to_string(values.size()) + " AS " + std::string(type) + ")", {}};
  }
  Statement whole_number(std::int64_t n) { return name(whole_number_value(n), "BIGINT"); }
};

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
  // The statement with the named values ahead of the others.
  Statement with(const NamedValues& named) && {
    read.params.insert(read.params.begin(), named.values.begin(), named.values.end());
    return std::move(read);
  }
};

}  // namespace lanteva::db
