/*
 * Stores both category levels as rows of the one table j_psort: a first-level row fills sort_name,
 * while a second-level row fills csort_name and holds its parent's name in sort. Adding looks the
 * name up and inserts it inside one transaction, and both reads turn their rows into Category
 * values through one helper. Children point to the parent by name and not by id, so the
 * first-level name ties the tree together.
 */
#include "shop/categories.h"

#include "platform/db/sql_writer.h"

namespace lanteva::shop {
namespace {

constexpr const char* name_taken =
    "<SCRIPT language=JavaScript>alert('对不起，此分类名不唯一, 请核实！');javascript:history.go(-1)</SCRIPT>";

// Walks the rows to their end, so an empty result gives an empty vector. An id that does not
// convert becomes 0 and the row is still listed.
std::vector<Category> categories_of(db::RecordSet rows, const char* name_column) {
  std::vector<Category> found;
  for (; !rows.eof(); rows.move_next()) {
    found.push_back({TryCLng(rows["id"]).value_or(0), text_of(rows[name_column])});
  }
  return found;
}

}  // namespace

std::string add_category(db::Database& database, const std::string& first_level_name,
                         const std::string& parent, const std::string& second_level_name) {
  bool taken = false;
  database.transaction({"j_psort"}, [&](db::Session& session) {
    if (!first_level_name.empty()) {
      taken = !session.query("SELECT id FROM j_psort WHERE sort_name = ?", {Variant(first_level_name)}).eof();
      if (!taken) db::insert_row(session, "j_psort", {{"sort_name", first_level_name}});
    } else if (!second_level_name.empty() && !parent.empty()) {
      // The parent is not part of this test, so a second-level name is unique across the whole
      // table: "Cables" under "Audio" also blocks "Cables" under "Video".
      taken = !session.query("SELECT id FROM j_psort WHERE csort_name = ?", {Variant(second_level_name)}).eof();
      if (!taken) db::insert_row(session, "j_psort", {{"csort_name", second_level_name}, {"sort", parent}});
    }
  });
  return taken ? name_taken : "";
}

void delete_category(db::Database& database, std::int32_t id) {
  db::delete_rows(database, "j_psort", db::equal_to("id", Variant(id)));
}

void delete_first_level_category(db::Database& database, const std::string& name) {
  // One delete covers the category's own row (sort_name) and its children (sort), which would
  // otherwise name a parent that is gone.
  db::delete_rows(database, "j_psort", db::equal_to("sort_name", Variant(name)) || db::equal_to("sort", Variant(name)));
}

db::Statement first_level_categories_read() {
  return {"SELECT id, sort_name FROM j_psort WHERE sort_name <> '' ORDER BY id DESC", {}};
}

std::vector<Category> first_level_categories(db::RecordSet rows) { return categories_of(std::move(rows), "sort_name"); }

std::vector<Category> first_level_categories(db::Database& database) {
  return first_level_categories(database.query(first_level_categories_read()));
}

std::vector<Category> second_level_categories(db::Database& database, const std::string& parent) {
  return categories_of(database.query("SELECT id, csort_name FROM j_psort WHERE \"sort\" = ? AND csort_name <> '' "
                                      "ORDER BY id DESC",
                                      {Variant(parent)}),
                       "csort_name");
}

}  // namespace lanteva::shop
