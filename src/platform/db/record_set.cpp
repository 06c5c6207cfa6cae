/*
 * Keeps a statement's rows in one immutable, shared result and walks them with a cursor that each
 * copy of the set has for itself. The constructor builds a hash table of column names once; field
 * lookups try a small cache keyed by the name's address first, then that table. A total_rows_ of
 * zero or more marks the set as one page of a longer list, which changes what the counting and
 * paging methods answer. Lookups write the cache even though they are const, so threads need a
 * copy each.
 */
#include "platform/db/record_set.h"

#include "platform/db/paged_query.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace lanteva::db {
namespace {

// Without a branch: a list page looks up every field of every row by name.
unsigned char ascii_lower(unsigned char c) {
  // Below 'A' the subtraction wraps to a huge unsigned number, so one comparison tests both ends
  // of the range. 'Q' (0x51) becomes 'q' (0x71); '[' and the bytes of UTF-8 sequences stay as they
  // are.
  return static_cast<unsigned char>(c | (static_cast<unsigned>(c - 'A') < 26u ? 0x20 : 0));
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

// Must fold case exactly as same_name does, or two spellings of one name would start probing at
// different slots.
std::size_t folded_hash(std::string_view name) {
  std::size_t hash = 14695981039346656037ULL;  // FNV-1a
  for (unsigned char c : name) hash = (hash ^ ascii_lower(c)) * 1099511628211ULL;
  return hash;
}

// The code mostly names a column as the statement spells it.
bool same_name(std::string_view a, std::string_view b) {
  if (a == b) return true;
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return ascii_lower(x) == ascii_lower(y);
  });
}

}  // namespace

RecordSet::RecordSet(std::vector<std::string> columns, std::vector<std::vector<Variant>> rows) {
  Result result{std::move(columns), {}, std::move(rows)};
  // A power of two, so a mask can replace the modulo, and at least twice the columns, so a probe
  // always meets an empty slot and ends. Five columns take 4, 8, then 16 slots.
  std::size_t slots = 4;
  while (slots < 2 * result.columns.size()) slots *= 2;
  result.column_slots.assign(slots, no_column);
  for (std::size_t i = 0; i < result.columns.size(); ++i) {
    // Searches the table as filled so far, so a repeated name is skipped and the first column
    // keeps it.
    if (find_column(result, result.columns[i]) != no_column) continue;
    std::size_t slot = folded_hash(result.columns[i]) & (slots - 1);
    while (result.column_slots[slot] != no_column) slot = (slot + 1) & (slots - 1);
    result.column_slots[slot] = i;
  }
  result_ = std::make_shared<const Result>(std::move(result));
}

std::shared_ptr<const RecordSet::Result> RecordSet::no_result() {
  static const auto none = std::make_shared<const Result>();
  return none;
}

std::size_t RecordSet::find_column(const Result& result, std::string_view name) {
  // Only the default, empty result has no slots; the mask below would wrap around for it.
  if (result.column_slots.empty()) return no_column;
  const std::size_t mask = result.column_slots.size() - 1;
  for (std::size_t slot = folded_hash(name) & mask;; slot = (slot + 1) & mask) {
    const std::size_t column = result.column_slots[slot];
    if (column == no_column || same_name(result.columns[column], name)) return column;
  }
}

std::size_t RecordSet::find_column(std::string_view name) const {
  // Literals lie side by side: their addresses are spread by a multiplier
  // (Fibonacci hashing), not taken modulo the table, which put nearly half
  // of a row's names on a slot another name held.
  constexpr int slot_bits = std::countr_zero(std::tuple_size_v<decltype(found_)>);
  const auto spread = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name.data())) * 0x9E3779B97F4A7C15ULL;
  Found& found = found_[spread >> (64 - slot_bits)];
  // The column is tested before it is used as an index, as a name not found is stored with
  // no_column and searched again each time. Comparing the names also tells apart two views of
  // different length that start at one address.
  if (found.name == name.data() && found.column != no_column && same_name(result_->columns[found.column], name)) {
    return found.column;
  }
  const std::size_t column = find_column(*result_, name);
  found = {name.data(), column};
  return column;
}

RecordSet RecordSet::page_of(std::vector<std::string> columns, std::vector<std::vector<Variant>> rows,
                             long total_rows, long page_size, long page) {
  RecordSet set(std::move(columns), std::move(rows));
  // Raises for a size below 1 before the size is used to work out the first row.
  set.set_page_size(page_size);
  set.total_rows_ = total_rows;
  set.first_row_ = rows_before_page(page, page_size);
  set.held_page_ = std::max(page, 1L);
  return set;
}

bool RecordSet::eof() const { return result_->rows.empty() || (!before_first_ && position_ >= size()); }

bool RecordSet::bof() const { return result_->rows.empty() || before_first_; }

void RecordSet::move_next() { move(1); }

void RecordSet::move_first() {
  position_ = 0;
  before_first_ = false;
}

void RecordSet::move(long n) {
  // Before the first row counts as -1. With 3 rows and the cursor on row 2, a huge n is clamped to
  // 1 and lands on 3, which is eof; from row 1, -5 becomes -2 and lands before the first.
  const long from = before_first_ ? -1 : position_;
  // Clamp n first, so no sum overflows.
  const long target = from + std::clamp(n, -1 - from, size() - from);
  before_first_ = target < 0;
  position_ = std::max(target, 0L);
}

std::size_t RecordSet::column_index(std::string_view name) const {
  const std::size_t column = find_column(name);
  if (column == no_column) {
    throw VbError("the record set has no field \"" + std::string(name) + "\"; its fields are: " +
                  joined(result_->columns));
  }
  return column;
}

const Variant& RecordSet::field(std::string_view name) const {
  // The name is checked before the row, so a misspelled field is reported even when the set is
  // empty.
  const std::size_t column = column_index(name);
  if (eof() || bof()) {
    throw VbError("no current row to read the field \"" + std::string(name) +
                  "\" from: the record set is at its " + (bof() ? "start" : "end") +
                  "; test eof() before reading");
  }
  // The reference points into the shared rows and lasts only while some copy of the set holds
  // them.
  return result_->rows[static_cast<std::size_t>(position_)][column];
}

bool RecordSet::has_column(std::string_view name) const { return find_column(name) != no_column; }

long RecordSet::record_count() const { return total_rows_ < 0 ? size() : total_rows_; }

void RecordSet::set_page_size(long rows) {
  if (rows < 1) throw VbError("a page must hold at least one row, not " + std::to_string(rows));
  page_size_ = rows;
}

long RecordSet::page_count() const {
  // Not (count + size - 1) / size: that overflows for a huge page size.
  return record_count() / page_size_ + (record_count() % page_size_ != 0 ? 1 : 0);
}

void RecordSet::set_absolute_page(long page) {
  if (total_rows_ >= 0) {
    // A paged query holds one page only.
    if (page != held_page_) {
      throw VbError("this record set holds page " + std::to_string(held_page_) + " only, not page " +
                    std::to_string(page) + "; query that page instead");
    }
    move_first();
    return;
  }
  // Page 1 is accepted even for an empty set, whose page_count is 0.
  if (page < 1 || page > std::max(page_count(), 1L)) {
    throw VbError("page " + std::to_string(page) + " is outside the pages 1 to " +
                  std::to_string(std::max(page_count(), 1L)));
  }
  before_first_ = false;
  position_ = std::min(static_cast<long>(rows_before_page(page, page_size_)), size());
}

long RecordSet::absolute_page() const {
  // At the end of a page the formula below would name the next one: first row 20, position 10 and
  // size 10 give 4, though page 3 is held.
  if (total_rows_ >= 0 && (eof() || bof())) return held_page_;
  if (before_first_) return 1;
  return static_cast<long>((first_row_ + position_) / page_size_) + 1;
}

long RecordSet::size() const { return static_cast<long>(result_->rows.size()); }

}  // namespace lanteva::db
