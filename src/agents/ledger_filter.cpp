/*
 * Turns a request's agent, region and date inputs into a filter, and that filter into a
 * parameterised condition on the ledger. day_range fixes the days against the caller's now, and
 * with_selection narrows a date condition to one agent or region.
 */
#include "agents/ledger_filter.h"

#include "platform/vb_text.h"

namespace lanteva::agents {
namespace {

DateTime midnight_of(DateTime time) { return *DateTime::from_parts(time.year(), time.month(), time.day()); }

std::string region_key(setup& component, const char* key) { return text_of(component.GGG(Variant(key))); }

}  // namespace

LedgerFilter read_ledger_filter(setup& component) {
  LedgerFilter filter;
  filter.agent = Trim(text_of(component.id));
  filter.province = region_key(component, "sheng");
  filter.city = region_key(component, "ctiy");
  filter.district = region_key(component, "addr");
  const std::string first = text_of((*component.Request)("rq1"));
  const std::string last = text_of((*component.Request)("rq2"));
  if (!first.empty() && !last.empty()) {
    const std::optional<DateTime> first_day = parse_date(first);
    const std::optional<DateTime> last_day = parse_date(last);
    // Both texts must parse, or both days stay unset and day_range falls back to its default; a
    // half-open range never arises here.
    if (first_day && last_day) {
      filter.first_day = midnight_of(*first_day);
      filter.last_day = midnight_of(*last_day);
    }
  }
  return filter;
}

DayRange day_range(const LedgerFilter& filter, DateTime now) {
  // The upper bound is the midnight after the last day, so the 3rd to the 5th takes entries before
  // the 6th.
  if (filter.first_day && filter.last_day) return {*filter.first_day, DateAdd("d", 1, *filter.last_day)};
  return {DateAdd("d", -29, midnight_of(now)), midnight_of(now)};
}

db::Condition ledger_condition(const LedgerFilter& filter, DateTime now) {
  const DayRange days = day_range(filter, now);
  return with_selection({"rq >= ? AND rq < ?", {Variant(days.from), Variant(days.before)}}, filter);
}

db::Condition with_selection(db::Condition condition, const LedgerFilter& filter) {
  if (!filter.agent.empty()) return condition && db::equal_to("dlid", Variant(filter.agent));
  // Regions narrow from the top down: a city without a province, or a district without a city, has
  // no effect.
  if (filter.province.empty()) return condition;
  condition = condition && db::equal_to("sheng", Variant(filter.province));
  if (filter.city.empty()) return condition;
  condition = condition && db::equal_to("ctiy", Variant(filter.city));
  if (filter.district.empty()) return condition;
  return condition && db::equal_to("addr", Variant(filter.district));
}

}  // namespace lanteva::agents
