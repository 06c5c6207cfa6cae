// What the teacher and student lists share: the count of one kind of
// member and the script that ticks or clears every box.
#pragma once

#include "platform/db/database.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lanteva::members {

inline constexpr std::int32_t list_page_size = 20;

// Members of one kind (1 teachers, 2 students), from the count the
// database keeps, so a list's total costs the same at any size.
std::int32_t members_of_kind(db::Database& database, int kind);

// Sets dldelet to "open" on every member named; false when none was named.
// The ids come from the list's check boxes as a SelectedIdList; a piece that
// is not a whole number stops the request.
bool restore_accounts(db::Database& database, const Variant& selected_ids);

// The rows of one page of a member list of that kind, newest first.
db::RecordSet members_page(db::Database& database, std::string_view columns, int kind, std::int16_t page);

// The footer table under a member list: the pager of `address`.
std::string list_footer(std::string_view address, std::int32_t record_count, std::int16_t page);

// The last row of a member list and the end of its form: restore the
// ticked rows, and the box that ticks them all.
extern const std::string_view restore_button_row;

// The page script `mm`: clears every box when the first is ticked,
// otherwise ticks them all.
extern const std::string_view select_all_script;

}  // namespace lanteva::members
