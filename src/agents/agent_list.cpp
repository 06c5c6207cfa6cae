#include "agents/agent_list.h"

#include "platform/date_time.h"
#include "platform/db/sql_writer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lanteva::agents {
namespace {

// "Fewer than tian days to expiry", counted in calendar days, is an end
// before midnight of today + ceil(tian) days: the whole-day difference is
// below tian exactly when it is below tian rounded up.
std::optional<DateTime> expiry_bound(const std::string& tian) {
  const std::optional<double> days = TryCDbl(Variant(tian));
  if (!days || std::isnan(*days)) return std::nullopt;
  const double whole = std::clamp(std::ceil(*days), -1.0e6, 1.0e6);
  const DateTime now = Now();
  const DateTime today = *DateTime::from_parts(now.year(), now.month(), now.day());
  return DateAdd("d", static_cast<std::int64_t>(whole), today);
}

}  // namespace

db::RecordSet agents_listed(db::Database& database, const AgentListFilter& filter, std::int32_t page,
                              std::int32_t page_size) {
  db::Condition where = db::equal_to("dj", Variant("yes"));
  if (filter.kat == "ok") {
    where = where && db::equal_to("addlkey", Variant(1));
  } else if (filter.kat == "no") {
    where = where && db::equal_to("addlkey", Variant(0));
  } else if (!filter.tian.empty()) {
    if (const auto bound = expiry_bound(filter.tian)) {
      where = where && db::equal_to("addlkey", Variant(1)) && db::Condition{"adtimeb < ?", {Variant(*bound)}};
    }
  }
  const std::string select =
      "SELECT id, adname, adsheng, adqdl, adqy, adje, addlkey, adtimea, adtimeb, adtime FROM j_admin WHERE " +
      where.sql + " ORDER BY (adtime IS NULL), adtime DESC, id DESC";
  return database.query_page(select, where.params, page_size, page);
}

}  // namespace lanteva::agents
