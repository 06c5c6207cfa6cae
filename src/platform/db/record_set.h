// Rows of one statement, read whole into memory when opened, so several can
// be open at once and none holds a connection.
#pragma once

#include "platform/variant.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva::db {

class RecordSet : public Object {
 public:
  RecordSet() = default;
  RecordSet(std::vector<std::string> columns, std::vector<std::vector<Variant>> rows);
  // Copies share what was read, so there is no move: one moved from still
  // holds its rows.
  RecordSet(const RecordSet&) = default;
  RecordSet& operator=(const RecordSet&) = default;

  bool eof() const;
  bool bof() const;
  void move_next();
  void move_first();
  void move(long n);  // relative to the current row; clamps at bof/eof

  // A field of the current row by column name, without regard to case:
  // Null for SQL NULL, dates as date values. Unknown name or no current row
  // raises VbError naming it.
  const Variant& field(std::string_view name) const;
  const Variant& operator[](std::string_view name) const { return field(name); }
  bool has_column(std::string_view name) const;
  const std::vector<std::string>& columns() const { return result_->columns; }

  // Rows in the whole result (for a paged query: in the whole list, not
  // only the page read).
  long record_count() const;

  // Paging as the pages use it: set page_size, read page_count, then
  // set_absolute_page moves to the first row of that page. A page outside
  // 1..page_count (for a paged query, any but the page it holds) raises
  // VbError; absolute_page is the current row's page.
  void set_page_size(long rows);
  long page_size() const { return page_size_; }
  long page_count() const;
  void set_absolute_page(long page);
  long absolute_page() const;

  // A paged query's record set: the rows of one page, the list's count.
  static RecordSet page_of(std::vector<std::string> columns, std::vector<std::vector<Variant>> rows,
                           long total_rows, long page_size, long page);

 private:
  long size() const;
  std::size_t column_index(std::string_view name) const;

  static constexpr std::size_t no_column = static_cast<std::size_t>(-1);
  std::size_t find_column(std::string_view name) const;

  // What the statement read, shared by the copies of a record set: a copy
  // (the cursor a list's writer walks) moves on its own over the same rows.
  struct Result {
    std::vector<std::string> columns;
    // Column indexes by a hash of the name without regard to ASCII case
    // (open addressing, at most half full), made once per result: a list
    // page reads every field of every row by name. Of two columns of one
    // name, the first.
    std::vector<std::size_t> column_slots;
    std::vector<std::vector<Variant>> rows;
  };
  static std::shared_ptr<const Result> no_result();
  static std::size_t find_column(const Result& result, std::string_view name);

  std::shared_ptr<const Result> result_ = no_result();
  // The columns last found, by where their name lies: a row writer names
  // the same literals for every row, a product row seventeen. A name is
  // still compared, since another text may later lie at the same place.
  struct Found {
    const char* name = nullptr;
    std::size_t column = no_column;
  };
  mutable std::array<Found, 64> found_{};
  long position_ = 0;     // index into the rows; their count is eof
  bool before_first_ = false;
  long page_size_ = 10;
  long total_rows_ = -1;  // -1: the rows held
  long first_row_ = 0;    // row number of the first row held in the whole list (paged query)
  long held_page_ = 1;    // the page a paged query read
};

}  // namespace lanteva::db
