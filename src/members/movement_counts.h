// A member's account movements are the rows naming the member as teacher
// or as student: the count of each side, less the rows naming the member on
// both, kept by the database.
#pragma once

#include "platform/db/kept_count.h"

namespace lanteva::members {

inline const db::KeptCount movements_by_teacher{"movements_by_teacher", "j_xiaofei", {}, {"j_te_id"}};
inline const db::KeptCount movements_by_student{"movements_by_student", "j_xiaofei", {}, {"j_st_id"}};
inline const db::KeptCount movements_by_both{"movements_by_both", "j_xiaofei", {}, {"j_te_id", "j_st_id"}};
// The same by blocks of ids, for the deep pages of the list.
inline const db::KeptCount movements_by_teacher_in_blocks{
    "movements_by_teacher_in_blocks", "j_xiaofei", {}, {"j_te_id"}, db::SqlName("xiaofei_id")};
inline const db::KeptCount movements_by_student_in_blocks{
    "movements_by_student_in_blocks", "j_xiaofei", {}, {"j_st_id"}, db::SqlName("xiaofei_id")};
inline const db::KeptCount movements_by_both_in_blocks{
    "movements_by_both_in_blocks", "j_xiaofei", {}, {"j_te_id", "j_st_id"}, db::SqlName("xiaofei_id")};

}  // namespace lanteva::members
