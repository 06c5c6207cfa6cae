/*
 * Decides which j_web rows the directory lists and which kept count, if one applies, supplies
 * their total, then packs both into a list declaration without running a query itself. A separate
 * query reads a city's district names.
 */
#include "agents/sub_site_directory.h"

#include "agents/kept_counts.h"
#include "frame/list_kit.h"
#include "platform/db/sql_writer.h"

#include <array>

namespace lanteva::agents {
namespace {

db::Condition sub_site_rows() { return {"webdlid <> ''", {}}; }

// The search keeps "%" and "_" as wildcards, as staff type them; the case
// of ASCII letters is ignored on both engines.
db::Condition search(const std::string& text) {
  constexpr std::array<db::SqlName, 9> columns = {"webdlid", "webdlsheng", "webdlshi", "webdlqy", "webdlurl",
                                                   "webtel",  "websj",      "webqq",    "webmail"};
  db::Condition any = db::contains_pattern(columns.front(), text);
  // Adds one alternative per column, so a match in a single one of the nine is enough.
  for (std::size_t i = 1; i < columns.size(); ++i) any = std::move(any) || db::contains_pattern(columns[i], text);
  return any;
}

// The rows chosen, with the kept count of their total where one holds it.
struct Chosen {
  db::Condition where;
  db::ListTotal total;
};

// Tries the narrowest choice first. A city counts only with its province, and a district only with
// both: province and district without a city fall through to the province alone. Search text is
// used only when the province is empty.
Chosen chosen(const DirectoryFilter& f) {
  if (!f.sheng.empty() && !f.cty.empty() && !f.addr.empty()) {
    return {sub_site_rows() && db::all_equal({{"webdlsheng", Variant(f.sheng)},
                                              {"webdlshi", Variant(f.cty)},
                                              {"webdlqy", Variant(f.addr)}}),
            {&sub_sites_by_district_count, {Variant(f.sheng), Variant(f.cty), Variant(f.addr)}}};
  }
  if (!f.cty.empty() && !f.sheng.empty()) {
    return {sub_site_rows() && db::all_equal({{"webdlshi", Variant(f.cty)}, {"webdlsheng", Variant(f.sheng)}}),
            {&sub_sites_by_city_count, {Variant(f.sheng), Variant(f.cty)}}};
  }
  if (!f.sheng.empty()) {
    return {sub_site_rows() && db::equal_to("webdlsheng", Variant(f.sheng)),
            {&sub_sites_by_province_count, {Variant(f.sheng)}}};
  }
  // No kept count covers free search text, so the total stays empty.
  if (!f.soso.empty()) return {search(f.soso), {}};
  return {{"webdlid <> '' AND webdlshi <> '' AND webdlqy <> ''", {}},
          {.kept = &sub_sites_placed_count, .group = {}, .more_groups = {}, .blocks = &sub_sites_placed_in_blocks_count}};
}

}  // namespace

frame::ListDeclaration sub_sites_list(const DirectoryFilter& filter, std::int32_t page_size) {
  Chosen rows = chosen(filter);
  return {.query = {"j_web", "*", std::move(rows.where), "webid"}, .total = std::move(rows.total), .page_size = page_size};
}

// The query leaves empty names out; a name stored twice comes back twice, and a city without
// districts gives an empty list.
std::vector<std::string> districts_of_city(db::Database& database, const std::string& city) {
  std::vector<std::string> districts;
  db::RecordSet rows = database.query(
      "SELECT j_addr FROM j_addr WHERE j_chenshi = ? AND j_addr <> '' ORDER BY add_id DESC", {Variant(city)});
  for (; !rows.eof(); rows.move_next()) districts.push_back(text_of(rows["j_addr"]));
  return districts;
}

}  // namespace lanteva::agents
