// The totals of the activity lists, kept by the database: every row of
// the reviewed tables and of the guestbook, and the bookings of each box,
// in all and by area (city, district), also by blocks of ids.
#pragma once

#include "platform/db/kept_count.h"

namespace lanteva::activities {

inline const db::KeptCount offers_count{"offers", "j_xiaoban", {}, {}};
inline const db::KeptCount consultations_count{"consultations", "j_zx", {}, {}};
inline const db::KeptCount replies_count{"replies", "j_zxh", {}, {}};
inline const db::KeptCount guestbook_count{"guestbook_messages", "j_liuyan", {}, {}};
// The reviewed tables and the guestbook kept by time and blocks of ids, for
// the deep pages of their lists newest first.
inline const db::KeptCount offers_by_time{"offers_by_time", "j_xiaoban", {}, {}, db::SqlName("x_id"), db::SqlName("ftime")};
inline const db::KeptCount consultations_by_time{
    "consultations_by_time", "j_zx", {}, {}, db::SqlName("id"), db::SqlName("addtime")};
inline const db::KeptCount replies_by_time{"replies_by_time", "j_zxh", {}, {}, db::SqlName("id"), db::SqlName("z_htime")};
inline const db::KeptCount guestbook_by_time{
    "guestbook_messages_by_time", "j_liuyan", {}, {}, db::SqlName("id"), db::SqlName("ltime")};
inline const db::KeptCount bookings_from_teachers{"bookings_from_teachers", "j_mail", {{"teacher_from", false, "0"}}, {}};
inline const db::KeptCount bookings_from_teachers_by_area{
    "bookings_from_teachers_by_area", "j_mail", {{"teacher_from", false, "0"}}, {"chshi", "chqy"}};
inline const db::KeptCount bookings_from_students{"bookings_from_students", "j_mail", {{"student_from", false, "0"}}, {}};
inline const db::KeptCount bookings_from_students_by_area{
    "bookings_from_students_by_area", "j_mail", {{"student_from", false, "0"}}, {"chshi", "chqy"}};
// Each box's bookings by blocks of ids, for its deep pages newest first.
inline const db::KeptCount bookings_from_teachers_in_blocks{
    "bookings_from_teachers_in_blocks", "j_mail", {{"teacher_from", false, "0"}}, {}, db::SqlName("mail_id")};
inline const db::KeptCount bookings_from_teachers_by_area_in_blocks{
    "bookings_from_teachers_by_area_in_blocks", "j_mail", {{"teacher_from", false, "0"}}, {"chshi", "chqy"},
    db::SqlName("mail_id")};
inline const db::KeptCount bookings_from_students_in_blocks{
    "bookings_from_students_in_blocks", "j_mail", {{"student_from", false, "0"}}, {}, db::SqlName("mail_id")};
inline const db::KeptCount bookings_from_students_by_area_in_blocks{
    "bookings_from_students_by_area_in_blocks", "j_mail", {{"student_from", false, "0"}}, {"chshi", "chqy"},
    db::SqlName("mail_id")};

}  // namespace lanteva::activities
