#include "agents/agent_list.h"

#include "frame/list_kit.h"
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

frame::ListDeclaration agents_list(const AgentListFilter& filter, std::int32_t page_size) {
  frame::ListDeclaration agents{
      .query = {"j_admin", "id, adname, adsheng, adqdl, adqy, adje, addlkey, adtimea, adtimeb, adtime",
                db::equal_to("dj", Variant("yes")), "id"},
      .total = {.kept = &agents_count, .group = {}, .more_groups = {}, .blocks = &agents_by_time},
      .page_size = page_size};
  // Latest registration first, the never-registered last, as the index holds them.
  agents.query.by_time = db::TimeOrder{.column = "adtime", .oldest_first = false, .timeless_last = true};
  if (filter.kat == "ok" || filter.kat == "no") {
    const Variant opened(filter.kat == "ok" ? 1 : 0);
    agents.query.where = agents.query.where && db::equal_to("addlkey", opened);
    agents.total = {
        .kept = &agents_by_opening_count, .group = {opened}, .more_groups = {}, .blocks = &agents_by_opening_by_time};
  } else if (!filter.tian.empty()) {
    if (const auto bound = expiry_bound(filter.tian)) {
      agents.query.where = agents.query.where && db::equal_to("addlkey", Variant(1)) &&
                           db::Condition{"adtimeb < ?", {Variant(*bound)}};
      agents.total = {};
    }
  }
  return agents;
}

}  // namespace lanteva::agents
