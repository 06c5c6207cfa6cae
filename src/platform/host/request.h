// The request as the pages read it: query string, form, cookies and server
// variables, each a collection with keys compared without regard to case.
// Texts are already decoded from GBK.
#pragma once

#include "platform/variant.h"

#include <cstddef>
#include <memory>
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

// Makes a request's server variables when a page first reads them: few
// pages read any, and making some thirty texts cost every request.
class ServerVariableSource {
 public:
  virtual ~ServerVariableSource() = default;
  // False for a key the variables cannot hold, so that looking it up (as
  // Request(key) does for a key in no other collection) makes none.
  virtual bool may_hold(std::string_view key) const = 0;
  virtual void make(ValueCollection& variables) const = 0;
};

class Request : public Object {
 public:
  ValueCollection query_string;
  ValueCollection form;
  ValueCollection cookies;

  // The server variables, made from the source (if one was given) on the
  // first call. Like the rest of a request, for one thread at a time.
  const ValueCollection& server_variables() const;
  ValueCollection& server_variables();
  void make_server_variables_from(std::unique_ptr<const ServerVariableSource> source) {
    server_variable_source_ = std::move(source);
  }

  Variant QueryString(std::string_view key) const { return query_string.get(key); }
  Variant Form(std::string_view key) const { return form.get(key); }
  Variant Cookies(std::string_view key) const { return cookies.get(key); }
  Variant ServerVariables(std::string_view key) const;

  // Request(key): the first collection that has the key, in the order query
  // string, form, cookies, server variables (presence, not non-emptiness).
  Variant operator()(std::string_view key) const;

 private:
  mutable ValueCollection server_variables_;
  mutable std::unique_ptr<const ServerVariableSource> server_variable_source_;  // until they are made
};

}  // namespace lanteva::host
