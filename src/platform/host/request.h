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
  // Room for this many keys at once, rather than growing a key at a time.
  void reserve(std::size_t keys);
  bool has(std::string_view key) const;
  // Empty when the key is absent; "" when present with an empty value.
  Variant get(std::string_view key) const;
  std::vector<std::string> keys() const;  // in first-seen order, as sent
  std::size_t size() const { return entries_.size(); }  // distinct keys

 private:
  // A key's first value beside it: most keys have one, and every request
  // sets some thirty server variables.
  struct Entry {
    std::string key;
    std::string first;
    std::vector<std::string> more;
  };
  Entry* find_entry(std::string_view key);
  const Entry* find_entry(std::string_view key) const;

  // Hashes and compares a key as same_key does, so that a look-up folds no
  // copy of it.
  struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const;
  };
  struct SameKey {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  // The entries in arrival order, and each key's place among them, so that
  // a body of many keys costs no more than its length.
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t, FoldedHash, SameKey> index_;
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
