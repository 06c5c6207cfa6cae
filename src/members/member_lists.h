// What the teacher and student lists share: the count of one kind of
// member, the page of rows with its restore button and pager, and the
// script that ticks or clears every box.
#pragma once

#include "frame/html.h"
#include "frame/list_kit.h"
#include "platform/db/database.h"
#include "platform/db/kept_count.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lanteva::members {

inline constexpr std::int32_t list_page_size = 20;

// Members by kind, counted by the database on every insert, delete and
// change of kind, also by the registration outside the component.
inline const db::KeptCount members_by_kind{"members_by_kind", "j_user", {}, {"j_f_s"}};
// The same by blocks of j_id, for deep pages of the lists newest first.
inline const db::KeptCount members_by_kind_in_blocks{
    "members_by_kind_in_blocks", "j_user", {}, {"j_f_s"}, db::SqlName("j_id")};

// Members of one kind (1 teachers, 2 students), from that count, so a
// list's total costs the same at any size.
std::int32_t members_of_kind(db::Database& database, int kind);

// Sets dldelet to "open" on every member named; false when none was named.
// The ids come from the list's check boxes; one that is not an id restores
// none of them.
bool restore_accounts(db::Database& database, const Variant& selected_ids);

// The "hfdel" action of a member list: the ticked accounts restored, and
// the alert that says so.
void restore_ticked_accounts(host::Response& response, db::Database& database, std::string_view action,
                             const Variant& selected_ids);

// The members of one kind (1 teachers, 2 students), newest first, with the
// columns a row shows; the total from members_by_kind.
frame::ListDeclaration members_of_kind_list(int kind, std::string_view columns);

// One kind of member as its list shows it.
struct MemberList {
  frame::ListDeclaration members;
  std::string_view head;     // the page up to the first row
  std::string_view address;  // the list's own, for the pager
};

// One page of the list: its head, a row each newest first, the restore
// button and the pager.
void write_members_of_kind(host::Response& response, db::Database& database, const MemberList& list, std::int16_t page,
                       const std::function<void(frame::Html&, const db::RecordSet&)>& write_row);

// The footer table under a member list: the pager of `address`.
std::string list_footer(std::string_view address, std::int32_t record_count, std::int16_t page);

// The last row of a member list and the end of its form: restore the
// ticked rows, and the box that ticks them all.
extern const std::string_view restore_button_row;

// The page script `mm`: clears every box when the first is ticked,
// otherwise ticks them all.
extern const std::string_view select_all_script;

}  // namespace lanteva::members
