#include "platform/host/request.h"

#include "platform/host/key_compare.h"


namespace lanteva::host {

namespace {

std::string folded(std::string_view key) {
  std::string out(key);
  for (char& c : out) c = fold_ascii(c);
  return out;
}

}  // namespace

ValueCollection::Entry* ValueCollection::find_entry(std::string_view key) {
  auto it = index_.find(folded(key));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

const ValueCollection::Entry* ValueCollection::find_entry(std::string_view key) const {
  auto it = index_.find(folded(key));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

void ValueCollection::add(std::string key, std::string value) {
  if (Entry* entry = find_entry(key)) {
    entry->second.push_back(std::move(value));
    return;
  }
  index_.emplace(folded(key), entries_.size());
  entries_.emplace_back(std::move(key), std::vector<std::string>{std::move(value)});
}

void ValueCollection::set(std::string key, std::string value) {
  if (Entry* entry = find_entry(key)) {
    entry->second.assign(1, std::move(value));
    return;
  }
  index_.emplace(folded(key), entries_.size());
  entries_.emplace_back(std::move(key), std::vector<std::string>{std::move(value)});
}

bool ValueCollection::has(std::string_view key) const { return find_entry(key) != nullptr; }

Variant ValueCollection::get(std::string_view key) const {
  const Entry* entry = find_entry(key);
  if (entry == nullptr) return Variant();
  std::string joined;
  for (const auto& value : entry->second) {
    if (&value != &entry->second.front()) joined += ", ";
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
