/*
 * Looks up request values by key, ignoring ASCII case, through a hash index into a list kept in
 * arrival order. The index holds positions rather than pointers, which stay right when the list
 * grows and moves; no entry is ever taken out singly. Request asks its collections in turn and has
 * the server variables made only when they are needed.
 */
#include "platform/host/request.h"

#include "platform/host/key_compare.h"

namespace lanteva::host {

std::size_t ValueCollection::FoldedHash::operator()(std::string_view key) const {
  std::size_t hash = 14695981039346656037ULL;  // FNV-1a
  // Folding first gives "ID" and "id" one hash, as the index needs for keys that SameKey calls
  // equal.
  for (char c : key) hash = (hash ^ static_cast<unsigned char>(fold_ascii(c))) * 1099511628211ULL;
  return hash;
}

bool ValueCollection::SameKey::operator()(std::string_view a, std::string_view b) const { return same_key(a, b); }

ValueCollection::Entry* ValueCollection::find_entry(std::string_view key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

const ValueCollection::Entry* ValueCollection::find_entry(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

void ValueCollection::add(std::string key, std::string value) {
  if (Entry* entry = find_entry(key)) {
    entry->more.push_back(std::move(value));
    return;
  }
  // The size before the push is the new entry's position, and the key is copied here before the
  // next line moves it.
  index_.emplace(key, entries_.size());
  entries_.push_back({std::move(key), std::move(value), {}});
}

void ValueCollection::set(std::string key, std::string value) {
  if (Entry* entry = find_entry(key)) {
    // The entry keeps its place and first spelling.
    entry->first = std::move(value);
    entry->more.clear();
    return;
  }
  index_.emplace(key, entries_.size());
  entries_.push_back({std::move(key), std::move(value), {}});
}

void ValueCollection::reserve(std::size_t keys) {
  entries_.reserve(keys);
  index_.reserve(keys);
}

bool ValueCollection::has(std::string_view key) const { return find_entry(key) != nullptr; }

Variant ValueCollection::get(std::string_view key) const {
  const Entry* entry = find_entry(key);
  if (entry == nullptr) return Variant();
  std::string joined = entry->first;
  for (const auto& value : entry->more) {
    joined += ", ";
    joined += value;
  }
  return Variant(std::move(joined));
}

std::vector<std::string> ValueCollection::keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& entry : entries_) keys.push_back(entry.key);
  return keys;
}

const ValueCollection& Request::server_variables() const {
  if (server_variable_source_) {
    // Moving the source out empties the member, so make runs once and the source is freed
    // afterwards.
    const auto source = std::move(server_variable_source_);
    source->make(server_variables_);
  }
  return server_variables_;
}

ValueCollection& Request::server_variables() {
  // as_const picks the const overload; a plain call would recurse without end.
  std::as_const(*this).server_variables();
  return server_variables_;
}

Variant Request::ServerVariables(std::string_view key) const {
  if (server_variable_source_ && !server_variable_source_->may_hold(key)) return Variant();
  return server_variables().get(key);
}

// A present key reads as text, never as Empty: one look-up a collection.
Variant Request::operator()(std::string_view key) const {
  for (const ValueCollection* collection : {&query_string, &form, &cookies}) {
    // With id empty in the query string and 5 in the form, the result is "", not 5.
    if (Variant value = collection->get(key); !value.is_empty()) return value;
  }
  return ServerVariables(key);
}

}  // namespace lanteva::host
