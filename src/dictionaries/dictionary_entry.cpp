/*
 * Finds a posted entry's values by form field name, using the field's position in entry_columns as
 * the index into texts.
 */
#include "dictionaries/dictionary_entry.h"

#include <algorithm>

namespace lanteva::dictionaries {
namespace {

// An unknown name gives 15, one past the end, which makes texts.at throw std::out_of_range.
std::size_t index_of(std::string_view form_field) {
  const auto it = std::find_if(entry_columns.begin(), entry_columns.end(),
                               [&](const EntryColumn& c) { return c.form_field == form_field; });
  return static_cast<std::size_t>(it - entry_columns.begin());
}

}  // namespace

const std::string& PostedEntry::text(std::string_view form_field) const {
  return texts.at(index_of(form_field));
}

Variant PostedEntry::stored_value(std::string_view form_field) const {
  if (form_field == "fenlei") return Variant(category);
  return Variant(text(form_field));
}

}  // namespace lanteva::dictionaries
