// The totals of the activity lists, kept by the database: every row of
// the reviewed tables and of the guestbook, and the bookings of each box,
// in all and by area (city, district).
#pragma once

#include "platform/db/kept_count.h"

namespace lanteva::activities {

inline const db::KeptCount offers_count{"offers", "j_xiaoban", {}, {}};
inline const db::KeptCount consultations_count{"consultations", "j_zx", {}, {}};
inline const db::KeptCount replies_count{"replies", "j_zxh", {}, {}};
inline const db::KeptCount guestbook_count{"guestbook_messages", "j_liuyan", {}, {}};
inline const db::KeptCount bookings_from_teachers{"bookings_from_teachers", "j_mail", {{"teacher_from", false, "0"}}, {}};
inline const db::KeptCount bookings_from_teachers_by_area{
    "bookings_from_teachers_by_area", "j_mail", {{"teacher_from", false, "0"}}, {"chshi", "chqy"}};
inline const db::KeptCount bookings_from_students{"bookings_from_students", "j_mail", {{"student_from", false, "0"}}, {}};
inline const db::KeptCount bookings_from_students_by_area{
    "bookings_from_students_by_area", "j_mail", {{"student_from", false, "0"}}, {"chshi", "chqy"}};

}  // namespace lanteva::activities
