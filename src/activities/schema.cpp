#include "activities/subsystem.h"

#include "activities/kept_counts.h"

namespace lanteva::activities {

// The public site creates offers, consultations and most replies; these
// pages moderate them. The review flags (xz_open, x_open, z_open) are small
// whole numbers: 1 approved, anything else not.
// j_zxh.zx_id holds the consultation's id as decimal text, and deleting a
// consultation leaves its replies: there is no foreign key.
std::vector<db::SchemaStep> schema() {
  return {
      {"activities.1",
       R"sql(
CREATE TABLE j_xiaoban (
  x_id {key},
  titel TEXT, kuojs TEXT,
  teid INTEGER, j_name TEXT, namezhen TEXT, teshenfen TEXT, jiebi TEXT,
  rensh TEXT, feiyong TEXT, kuocheng TEXT, diqu TEXT, dixiang TEXT, shtime TEXT,
  j_tel TEXT, j_qq TEXT, jaddr TEXT, xianlu TEXT,
  hitsbn INTEGER, ftime {datetime}, yuxtime {datetime},
  xz_open SMALLINT
);
CREATE INDEX j_xiaoban_ftime ON j_xiaoban (ftime);
CREATE TABLE j_zx (
  id {key},
  title TEXT, content TEXT, name TEXT, j_id INTEGER,
  lb TEXT, tel TEXT, email TEXT, ip TEXT,
  addtime {datetime}, x_open SMALLINT
);
CREATE INDEX j_zx_addtime ON j_zx (addtime);
CREATE TABLE j_zxh (
  id {key},
  zx_id TEXT, zt_id INTEGER,
  z_content TEXT, z_namezhen TEXT, z_open SMALLINT,
  z_htime {datetime} DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX j_zxh_zx_id ON j_zxh (zx_id);
CREATE INDEX j_zxh_z_htime ON j_zxh (z_htime);
)sql"},
      // j_mail: bookings between a teacher and a student; the sender column
      // of the other direction holds 0. j_liuyan: guestbook messages; j_id
      // is empty on a guest's message.
      {"activities.2",
       R"sql(
CREATE TABLE j_mail (
  mail_id {key},
  teacher_from INTEGER NOT NULL DEFAULT 0, student_receive INTEGER NOT NULL DEFAULT 0,
  student_from INTEGER NOT NULL DEFAULT 0, teacher_receive INTEGER NOT NULL DEFAULT 0,
  agree SMALLINT, sendtime {datetime}, chshi TEXT, chqy TEXT
);
CREATE TABLE j_liuyan (
  id {key},
  j_id INTEGER, lname TEXT, liuyan TEXT, email TEXT, lip TEXT, ltime {datetime}
);
CREATE INDEX j_liuyan_ltime ON j_liuyan (ltime);
)sql"},
      // The review lists in their own order read from an index, their totals kept.
      {.id = "activities.3",
       .ddl = R"sql(
CREATE INDEX j_xiaoban_list_order ON j_xiaoban (ftime DESC, x_id DESC);
CREATE INDEX j_zx_list_order ON j_zx (addtime DESC, id DESC);
CREATE INDEX j_zxh_list_order ON j_zxh (z_htime DESC, id DESC);
)sql",
       .counts = {offers_count, consultations_count, replies_count}},
      // The guestbook newest first from an index, ties newest message first.
      {.id = "activities.4",
       .ddl = "CREATE INDEX j_liuyan_list_order ON j_liuyan (ltime DESC, id DESC);",
       .counts = {guestbook_count}},
      // Each booking box's totals kept; an agent's area box from an index.
      {.id = "activities.5",
       .ddl = "CREATE INDEX j_mail_area ON j_mail (chshi, chqy, mail_id);",
       .counts = {bookings_from_teachers, bookings_from_teachers_by_area, bookings_from_students,
                  bookings_from_students_by_area}},
      // The review lists and the guestbook kept by time, for their deep pages.
      {.id = "activities.6",
       .ddl = "",
       .counts = {offers_by_time, consultations_by_time, replies_by_time, guestbook_by_time}},
      // Each booking box kept by blocks of ids, in all and by area, for its
      // deep pages: without them a page 5,000 walked 100,000 bookings.
      {.id = "activities.7",
       .ddl = "",
       .counts = {bookings_from_teachers_in_blocks, bookings_from_teachers_by_area_in_blocks,
                  bookings_from_students_in_blocks, bookings_from_students_by_area_in_blocks}},
  };
}

}  // namespace lanteva::activities
