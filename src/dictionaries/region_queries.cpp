/*
 * Reads one province's cities with a single query and copies each name out; a province that has
 * none gives an empty vector.
 */
#include "dictionaries/region_queries.h"

namespace lanteva::dictionaries {

std::vector<std::string> cities_of_province(db::Database& database, std::string_view province) {
  std::vector<std::string> cities;
  db::RecordSet rows = database.query(
      "SELECT j_fdian FROM j_addr WHERE j_sheng = ? AND j_fdian <> '' ORDER BY add_id DESC",
      {Variant(province)});
  for (; !rows.eof(); rows.move_next()) cities.push_back(text_of(rows["j_fdian"]));
  return cities;
}

}  // namespace lanteva::dictionaries
