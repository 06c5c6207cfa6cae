// What the teacher and student lists share: the count of one kind of
// member, the page of rows with its restore button and pager, and the
// script that ticks or clears every box.
#pragma once

#include "frame/html.h"
#include "frame/list_kit.h"
#include "platform/db/database.h"
#include "platform/db/kept_count.h"
#include "platform/host/response.h"

#include <cstdint>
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

// One kind of member (1 teachers, 2 students) as its list shows it:
// newest first with the columns its rows show, the total from
// members_by_kind, after the rows the restore button and the pager of
// `address`; its action "hfdel" restores the ticked accounts (dldelet back
// to "open") and says so.
frame::ListDeclaration members_of_kind_list(int kind, std::string_view columns, std::string_view address,
                                            frame::RowWriter row, db::Database& database, host::Response& response);

// One page of a member list: the page up to the first row (`head`), the
// list and the end of the page.
void write_members_of_kind(host::Response& response, db::Database& database, const frame::ListDeclaration& list,
                           std::string_view head, std::int16_t page);

// The last row of a member list and the end of its form: restore the
// ticked rows, and the box that ticks them all.
extern const std::string_view restore_button_row;

// The page script `mm`: clears every box when the first is ticked,
// otherwise ticks them all.
extern const std::string_view select_all_script;

}  // namespace lanteva::members
