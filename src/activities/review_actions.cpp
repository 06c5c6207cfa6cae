/*
 * Carries out the review lists' actions and returns the alert script the page writes ahead of its
 * list. The query's word becomes a ReviewAction, and run_review_action sends it on: a delete takes
 * the ticked ids, while approve and ban take the single id of the link. Ids are parsed before any
 * statement runs, so a malformed one changes nothing.
 */
#include "activities/review_actions.h"

#include "activities/record_ids.h"
#include "activities/row_statements.h"
#include "frame/action_table.h"
#include "frame/alert.h"
#include "frame/ids.h"
#include "platform/vb_text.h"

#include <cstdint>

namespace lanteva::activities {

namespace {

constexpr std::string_view bad_ids = "所选编号不是整数，没有修改任何记录！";

const frame::ActionTable<ReviewAction> review_actions = {
    {"del", ReviewAction::remove}, {"open", ReviewAction::approve}, {"close", ReviewAction::ban}};

}  // namespace

ReviewAction review_action(const Variant& action) {
  const ReviewAction* found = review_actions.find(text_of(action));
  return found ? *found : ReviewAction::none;
}

std::string delete_ticked(db::Database& database, const ReviewedTable& table, const ReviewAlerts& alerts,
                          const Variant& selectdel) {
  const auto ids = parse_selected_ids(selectdel);
  if (!ids) return frame::alert_and_go(bad_ids, alerts.list);
  // One delete per id inside a single transaction, so a failure part way leaves no half-deleted
  // selection. With nothing ticked the list is {0}: no row goes, and the answer is still the
  // `deleted` alert.
  database.transaction([&](db::Session& session) {
    for (const std::int32_t id : *ids) db::delete_rows(session, table.table, db::equal_to(table.key, Variant(id)));
  });
  return frame::alert_and_go(alerts.deleted, alerts.list);
}

std::string set_review_state(db::Database& database, const ReviewedTable& table, const ReviewAlerts& alerts,
                             const Variant& id, bool approve) {
  const auto key = frame::parse_id(Trim(text_of(id)));
  if (!key) return frame::alert_and_go(bad_ids, alerts.list);
  const std::int16_t state = approve ? 1 : 0;
  const long changed =
      db::update_rows(database, table.table, {{table.flag, Variant(state)}}, db::equal_to(table.key, Variant(*key)));
  // No changed row means the id is not in the table. That is reported only by lists that supply a
  // `missing` text; the others fall through to the approve or ban alert.
  if (changed == 0 && !alerts.missing.empty()) return frame::alert_and_go(alerts.missing, alerts.list);
  return frame::alert_and_go(approve ? alerts.approved : alerts.banned, alerts.list);
}

std::string run_review_action(db::Database& database, const ReviewedTable& table, const ReviewAlerts& alerts,
                              ReviewAction action, const Variant& selectdel, const Variant& id) {
  switch (action) {
    case ReviewAction::remove: return delete_ticked(database, table, alerts, selectdel);
    case ReviewAction::approve: return set_review_state(database, table, alerts, id, true);
    case ReviewAction::ban: return set_review_state(database, table, alerts, id, false);
    case ReviewAction::none: break;
  }
  return "";
}

}  // namespace lanteva::activities
