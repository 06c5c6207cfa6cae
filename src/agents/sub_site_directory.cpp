#include "agents/sub_site_directory.h"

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
  for (std::size_t i = 1; i < columns.size(); ++i) any = std::move(any) || db::contains_pattern(columns[i], text);
  return any;
}

db::Condition chosen(const DirectoryFilter& f) {
  if (!f.sheng.empty() && !f.cty.empty() && !f.addr.empty()) {
    return sub_site_rows() && db::all_equal({{"webdlsheng", Variant(f.sheng)},
                                             {"webdlshi", Variant(f.cty)},
                                             {"webdlqy", Variant(f.addr)}});
  }
  if (!f.cty.empty() && !f.sheng.empty()) {
    return sub_site_rows() && db::all_equal({{"webdlshi", Variant(f.cty)}, {"webdlsheng", Variant(f.sheng)}});
  }
  if (!f.sheng.empty()) return sub_site_rows() && db::equal_to("webdlsheng", Variant(f.sheng));
  if (!f.soso.empty()) return search(f.soso);
  return {"webdlid <> '' AND webdlshi <> '' AND webdlqy <> ''", {}};
}

}  // namespace

db::RecordSet sub_sites_listed(db::Database& database, const DirectoryFilter& filter, std::int32_t page,
                               std::int32_t page_size) {
  const db::Condition where = chosen(filter);
  return database.query_page("SELECT * FROM j_web WHERE " + where.sql + " ORDER BY webid DESC", where.params,
                             page_size, page);
}

std::vector<std::string> districts_of_city(db::Database& database, const std::string& city) {
  std::vector<std::string> districts;
  db::RecordSet rows = database.query(
      "SELECT j_addr FROM j_addr WHERE j_chenshi = ? AND j_addr <> '' ORDER BY add_id DESC", {Variant(city)});
  for (; !rows.eof(); rows.move_next()) districts.push_back(text_of(rows["j_addr"]));
  return districts;
}

}  // namespace lanteva::agents
