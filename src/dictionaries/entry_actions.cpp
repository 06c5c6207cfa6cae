#include "dictionaries/entry_actions.h"

#include "platform/db/sql_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace lanteva::dictionaries {
namespace {

// Tried in this order; the first whose form fields are all non-empty tells
// which columns the duplicate test compares. The fenlei column compares the
// category number, so a category that is no number counts as 0.
const std::vector<std::vector<std::string_view>> add_rules = {
    {"shengf", "fdian"},    // city
    {"chenshi", "addr"},    // district
    {"guoji"},              // nationality
    {"shenfei", "fenlei"},  // identity
    {"chenshi", "school"},  // school
    {"km"}, {"nomey"}, {"birthday"}, {"nj"}, {"kuochen"}, {"zzmm"}, {"waiyutc"},
};

db::SqlName column_of(std::string_view form_field) {
  return std::find_if(entry_columns.begin(), entry_columns.end(),
                      [&](const EntryColumn& c) { return c.form_field == form_field; })
      ->column;
}

const std::vector<std::string_view>* first_applicable_rule(const PostedEntry& entry) {
  for (const auto& rule : add_rules) {
    if (std::all_of(rule.begin(), rule.end(), [&](auto field) { return !entry.text(field).empty(); })) {
      return &rule;
    }
  }
  return nullptr;
}

bool already_stored(db::Session& session, const std::vector<std::string_view>& rule,
                    const PostedEntry& entry) {
  db::Row compared;
  for (const std::string_view field : rule) compared.push_back({column_of(field), entry.stored_value(field)});
  const db::Condition same = db::all_equal(compared);
  return CDbl(session.scalar("SELECT COUNT(*) FROM j_addr WHERE " + same.text(), same.params)) > 0;
}

void insert_entry(db::Session& session, const PostedEntry& entry) {
  db::Row row;
  for (const EntryColumn& c : entry_columns) row.push_back({c.column, entry.stored_value(c.form_field)});
  db::insert_row(session, "j_addr", row);
}

std::optional<std::int32_t> whole_number(std::string_view text) {
  const std::optional<double> number = TryCDbl(Variant(text));
  if (!number || std::floor(*number) != *number) return std::nullopt;
  if (*number < std::numeric_limits<std::int32_t>::min() ||
      *number > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*number);
}

}  // namespace

void delete_entry(db::Database& database, std::string_view add_id) {
  if (const auto id = whole_number(add_id)) {
    db::delete_rows(database, "j_addr", db::equal_to("add_id", *id));
  }
}

std::string_view add_entry(db::Database& database, const PostedEntry& entry) {
  const auto* rule = first_applicable_rule(entry);
  if (!rule) return alert_empty_entry;

  std::string_view outcome = alert_entry_added;
  // The test and the insert in one transaction, so two posts of one entry
  // cannot both pass the test.
  database.transaction({"j_addr"}, [&](db::Session& session) {
    if (already_stored(session, *rule, entry)) {
      outcome = alert_duplicate_entry;
    } else {
      insert_entry(session, entry);
    }
  });
  return outcome;
}

}  // namespace lanteva::dictionaries
