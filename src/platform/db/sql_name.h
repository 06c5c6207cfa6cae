// A table or column name of a statement. Only a literal of the code can
// make one, so no request value can ever become part of a statement's text.
#pragma once

#include <string>
#include <string_view>

namespace lanteva::db {

class SqlName {
 public:
  // Letters, digits and "_", starting with a letter or "_"; anything else
  // fails to compile.
  consteval SqlName(const char* name) : name_(name) {
    if (name_.empty()) throw "an SQL name cannot be empty";
    for (std::size_t i = 0; i < name_.size(); ++i) {
      const char c = name_[i];
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      const bool digit = c >= '0' && c <= '9';
      if (!letter && !(digit && i > 0)) throw "an SQL name holds letters, digits and _ only";
    }
  }
  constexpr std::string_view text() const { return name_; }
  // As it stands in a statement: quoted where it is an SQL word ("use").
  std::string quoted() const;

 private:
  std::string_view name_;
};

}  // namespace lanteva::db
