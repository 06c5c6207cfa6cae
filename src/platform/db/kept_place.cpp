#include "platform/db/kept_place.h"

#include "platform/db/kept_count.h"
#include "platform/db/stored_values.h"

#include <algorithm>
#include <string_view>

namespace lanteva::db {
namespace {

// The order SQLite gives the values of columns of no type: Null, then
// numbers, then text by its bytes.
int stored_class(const Variant& value) {
  if (value.is_empty() || value.is_null()) return 0;
  if (value.is_number()) return 1;
  return value.is_string() ? 2 : 3;
}

double number_of(const Variant& value) {
  switch (value.type()) {
    case Variant::Type::Int16: return value.as_int16();
    case Variant::Type::Int32: return value.as_int32();
    default: return value.as_double();
  }
}

int compare_stored(const Variant& left, const Variant& right) {
  const int left_class = stored_class(left);
  const int right_class = stored_class(right);
  if (left_class != right_class) return left_class < right_class ? -1 : 1;
  if (left_class == 1) {
    const double a = number_of(left), b = number_of(right);
    return a < b ? -1 : (b < a ? 1 : 0);
  }
  if (left_class == 0) return 0;
  // Texts compared in place: a page's search compares its kept rows' times
  // a few hundred times.
  std::string left_room, right_room;
  const std::string_view a = left_class == 2 ? std::string_view(left.as_string()) : (left_room = text_of(left));
  const std::string_view b = right_class == 2 ? std::string_view(right.as_string()) : (right_room = text_of(right));
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A kept row as read: its order's columns and its rows, signed.
struct KeptRow {
  std::vector<Variant> at;
  std::int64_t rows;
};

// What one run has given so far.
struct RunRead {
  std::vector<KeptRow> rows;
  bool ended = false;
};

}  // namespace

// Reads every run a batch at a time and adds up the kept rows that every
// run has given in full (up to the least advanced run still going), so the
// runs of several groups or counts merge by their order's columns.
std::optional<KeptPlace> find_kept_place(RowSource& source, const KeptRuns& kept, std::int64_t rows_before,
                                         std::int64_t rows_in_list) {
  if (rows_before < 0 || rows_before >= rows_in_list) return std::nullopt;
  const bool from_bottom = rows_before > rows_in_list - 1 - rows_before;
  const std::int64_t position = from_bottom ? rows_in_list - 1 - rows_before : rows_before;
  const std::vector<KeptRun> runs = kept.runs(from_bottom);
  const auto in_reading_order = [&](const std::vector<Variant>& a, const std::vector<Variant>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      const int c = compare_stored(a[i], b[i]);
      if (c != 0) return (kept.descending.at(i) != from_bottom) ? c > 0 : c < 0;
    }
    return false;
  };
  std::vector<RunRead> read(runs.size());
  // A kept row of a block holds at most a block's keys: no fewer kept rows
  // than this reach the place.
  std::int64_t batch = position / keys_a_block + 2;
  for (;;) {
    std::vector<Statement> reads;
    std::vector<std::size_t> of_run;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (read[i].ended) continue;
      Statement next = runs[i].select;
      next.sql += " LIMIT ? OFFSET ?";
      next.params.push_back(whole_number_value(batch));
      next.params.push_back(whole_number_value(static_cast<std::int64_t>(read[i].rows.size())));
      reads.push_back(std::move(next));
      of_run.push_back(i);
    }
    std::vector<Rows> given = source.fetch_together(reads);
    for (std::size_t r = 0; r < given.size(); ++r) {
      RunRead& run = read[of_run[r]];
      const bool taken_away = runs[of_run[r]].taken_away;
      for (std::vector<Variant>& row : given[r].values) {
        const std::int64_t rows = whole_count(row.back());
        row.pop_back();
        run.rows.push_back({std::move(row), taken_away ? -rows : rows});
      }
      run.ended = static_cast<std::int64_t>(given[r].values.size()) < batch;
    }
    // Kept rows after the last one a run still going has given may be
    // missing from it.
    const std::vector<Variant>* complete_to = nullptr;
    for (const RunRead& run : read) {
      if (run.ended || run.rows.empty()) continue;
      const std::vector<Variant>& last = run.rows.back().at;
      if (complete_to == nullptr || in_reading_order(last, *complete_to)) complete_to = &last;
    }
    std::vector<const KeptRow*> merged;
    for (const RunRead& run : read) {
      for (const KeptRow& row : run.rows) merged.push_back(&row);
    }
    // One run's rows come in order already.
    if (read.size() > 1) {
      std::stable_sort(merged.begin(), merged.end(),
                       [&](const KeptRow* a, const KeptRow* b) { return in_reading_order(a->at, b->at); });
    }
    std::int64_t over = 0;
    for (std::size_t i = 0; i < merged.size();) {
      const std::vector<Variant>& at = merged[i]->at;
      if (complete_to != nullptr && in_reading_order(*complete_to, at)) break;
      std::int64_t rows = 0;
      for (; i < merged.size() && !in_reading_order(at, merged[i]->at); ++i) rows += merged[i]->rows;
      if (rows <= 0) continue;
      if (position < over + rows) {
        return KeptPlace{at, from_bottom ? rows_in_list - over - rows : over, rows};
      }
      over += rows;
    }
    if (std::all_of(read.begin(), read.end(), [](const RunRead& run) { return run.ended; })) return std::nullopt;
    batch *= 2;
  }
}

}  // namespace lanteva::db
