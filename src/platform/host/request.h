// The request as the pages read it: query string, form, cookies and server
// variables, each a collection with keys compared without regard to case.
// Texts are already decoded from GBK.
#pragma once

#include "platform/variant.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lanteva::host {

class ValueCollection {
 public:
  // A key added several times reads as its values joined by ", ".
  void add(std::string key, std::string value);
  void set(std::string key, std::string value);  // replaces every value of the key
  bool has(std::string_view key) const;
  // Empty when the key is absent; "" when present with an empty value.
  Variant get(std::string_view key) const;
  std::vector<std::string> keys() const;  // in first-seen order, as sent
  std::size_t size() const { return entries_.size(); }  // distinct keys

 private:
  using Entry = std::pair<std::string, std::vector<std::string>>;
  Entry* find_entry(std::string_view key);
  const Entry* find_entry(std::string_view key) const;

  // The entries in arrival order, and each folded key's place among them,
  // so that a body of many keys costs no more than its length.
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

class Request : public Object {
 public:
  ValueCollection query_string;
  ValueCollection form;
  ValueCollection cookies;
  ValueCollection server_variables;

  Variant QueryString(std::string_view key) const { return query_string.get(key); }
  Variant Form(std::string_view key) const { return form.get(key); }
  Variant Cookies(std::string_view key) const { return cookies.get(key); }
  Variant ServerVariables(std::string_view key) const { return server_variables.get(key); }

  // Request(key): the first collection that has the key, in the order query
  // string, form, cookies, server variables (presence, not non-emptiness).
  Variant operator()(std::string_view key) const;
};

}  // namespace lanteva::host
