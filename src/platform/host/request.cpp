#include "platform/host/request.h"

#include "platform/host/key_compare.h"

#include <algorithm>

namespace lanteva::host {

namespace {

template <class Entries>
auto find_entry(Entries& entries, std::string_view key) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return same_key(e.first, key); });
}

}  // namespace

void ValueCollection::add(std::string key, std::string value) {
  auto it = find_entry(entries_, key);
  if (it == entries_.end()) {
    entries_.emplace_back(std::move(key), std::vector<std::string>{std::move(value)});
  } else {
    it->second.push_back(std::move(value));
  }
}

void ValueCollection::set(std::string key, std::string value) {
  auto it = find_entry(entries_, key);
  if (it == entries_.end()) {
    entries_.emplace_back(std::move(key), std::vector<std::string>{std::move(value)});
  } else {
    it->second.assign(1, std::move(value));
  }
}

bool ValueCollection::has(std::string_view key) const { return find_entry(entries_, key) != entries_.end(); }

Variant ValueCollection::get(std::string_view key) const {
  auto it = find_entry(entries_, key);
  if (it == entries_.end()) return Variant();
  std::string joined;
  for (const auto& value : it->second) {
    if (&value != &it->second.front()) joined += ", ";
    joined += value;
  }
  return Variant(std::move(joined));
}

std::vector<std::string> ValueCollection::keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& entry : entries_) keys.push_back(entry.first);
  return keys;
}

Variant Request::operator()(std::string_view key) const {
  for (const ValueCollection* collection : {&query_string, &form, &cookies, &server_variables}) {
    if (collection->has(key)) return collection->get(key);
  }
  return Variant();
}

}  // namespace lanteva::host
