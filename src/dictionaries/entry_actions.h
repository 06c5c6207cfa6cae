// The two entry actions of the dictionary page, run before it writes its
// view: delete one entry, add one entry after its duplicate test.
#pragma once

#include "dictionaries/dictionary_entry.h"
#include "platform/db/database.h"

#include <string_view>

namespace lanteva::dictionaries {

// Deletes the row whose add_id equals the number read from add_id. A text
// that is no whole number, or an id that no row has, deletes nothing.
void delete_entry(db::Database& database, std::string_view add_id);

// Stores the posted entry unless it is empty or already stored; returns the
// alert that reports which.
std::string_view add_entry(db::Database& database, const PostedEntry& entry);

inline constexpr std::string_view alert_empty_entry =
    "<script language='JavaScript'>alert('请输入内容后点添加按钮！')</script>";
inline constexpr std::string_view alert_duplicate_entry =
    "<script language='JavaScript'>alert('信息已经录入，不须重复录入')</script>";
inline constexpr std::string_view alert_entry_added =
    "<script language='JavaScript'>alert('添加成功')</script>";

}  // namespace lanteva::dictionaries
