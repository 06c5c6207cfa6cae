// Approve, ban and bulk delete on the review lists. Each answers with the
// alert script that stands ahead of the list it comes back to.
#pragma once

#include "platform/db/database.h"
#include "platform/db/sql_writer.h"
#include "platform/variant.h"

#include <string>
#include <string_view>

namespace lanteva::activities {

// One reviewed table: its key and its review flag.
struct ReviewedTable {
  db::SqlName table;
  db::SqlName key;
  db::SqlName flag;
};

// What a list says after each action, and where the browser goes next.
struct ReviewAlerts {
  std::string_view list;      // "xiaoban.asp"
  std::string_view deleted;   // "删除成功！"
  std::string_view approved;  // "审核通过！成功！"
  std::string_view banned;    // "禁止成功！"
  // Said when approve or ban names no row; empty: the success alert all the same.
  std::string_view missing{};
};

enum class ReviewAction { none, remove, approve, ban };

// "del", "open" and "close", exactly as sent: case and blanks count.
ReviewAction review_action(const Variant& action);

// Deletes the ticked rows in one transaction; ids that name no row are
// passed over. A list holding a piece that is no record id deletes nothing.
std::string delete_ticked(db::Database& database, const ReviewedTable& table, const ReviewAlerts& alerts,
                          const Variant& selectdel);

// Sets the review flag of one row to 1 (approve) or 0 (ban).
std::string set_review_state(db::Database& database, const ReviewedTable& table, const ReviewAlerts& alerts,
                             const Variant& id, bool approve);

// The action's alert, or "" when the request asks for none.
std::string run_review_action(db::Database& database, const ReviewedTable& table, const ReviewAlerts& alerts,
                              ReviewAction action, const Variant& selectdel, const Variant& id);

}  // namespace lanteva::activities
