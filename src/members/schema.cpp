#include "members/member_credit.h"
#include "members/member_lists.h"
#include "members/movement_counts.h"
#include "members/member_pictures.h"
#include "members/subsystem.h"

namespace lanteva::members {

// j_user: teachers (j_f_s 1) and students (2) in one table. Rows come from
// the site's registration; the component only updates and deletes them.
// Flags are small integers; pic and jl hold site paths ("|"-joined when
// several). The lists select by kind, newest first; the top-up finds a
// member by its exact login name.
std::vector<db::SchemaStep> schema() {
  return {
      {"members.1",
       R"sql(
CREATE TABLE j_user (
  j_id {key},
  j_f_s SMALLINT,
  j_name TEXT, j_password VARCHAR(32), j_namezhen TEXT,
  dateandtime {datetime},
  dldelet TEXT, tj SMALLINT, rz SMALLINT, zt SMALLINT,
  zj {money}, jiebi TEXT, userds INTEGER,
  vip SMALLINT, yush INTEGER, vipa {datetime}, vipb {datetime},
  pic TEXT, jl TEXT,
  tteachtime TEXT, tteachtime1 TEXT,
  chenshi TEXT, addr TEXT, addr1 TEXT, sex SMALLINT, birthday TEXT, shenfenzheng TEXT,
  shenfen TEXT, zzmm TEXT, FirstJob TEXT, secjob TEXT, pthua TEXT, writer TEXT, school TEXT,
  "language" TEXT, guoji TEXT, techang TEXT, skaddr TEXT, skmaddr TEXT, fdjingyan TEXT,
  tel TEXT, mobile TEXT, email TEXT, msn TEXT, qq TEXT,
  student_nj TEXT, student_yaoqiu TEXT, student_qk TEXT, student_timeandnr TEXT,
  student_father TEXT
);
CREATE INDEX j_user_kind ON j_user (j_f_s, j_id);
CREATE INDEX j_user_name ON j_user (j_name);
)sql"},
      // j_xiaofei: one movement per change of a member's balance. The member
      // id is text in the column of its kind (j_te_id teacher, j_st_id
      // student); yush and spending rows come from outside.
      {"members.2",
       R"sql(
CREATE TABLE j_xiaofei (
  xiaofei_id {key},
  j_te_id TEXT, j_st_id TEXT,
  "use" {money}, zong {money},
  leibie SMALLINT, reason SMALLINT, xf TEXT,
  use_time {datetime} DEFAULT CURRENT_TIMESTAMP,
  yush TEXT
);
CREATE INDEX j_xiaofei_teacher ON j_xiaofei (j_te_id, xiaofei_id);
CREATE INDEX j_xiaofei_student ON j_xiaofei (j_st_id, xiaofei_id);
)sql"},
      {.id = "members.3", .ddl = "", .counts = {members_by_kind}},
      // Balances and movements exact to four decimals, so sums never drift.
      {.id = "members.4", .ddl = "", .exact_money = {member_balance, {"j_xiaofei", "use"}, {"j_xiaofei", "zong"}}},
      // The picture galleries' totals kept.
      {.id = "members.5", .ddl = "", .counts = {members_with_photo, members_with_second_picture}},
      // Deep pages of the lists by j_id start from blocks kept of them; a
      // member's movements are counted by side.
      {.id = "members.6",
       .ddl = "",
       .counts = {members_by_kind_in_blocks, members_with_photo_in_blocks, members_with_second_picture_in_blocks,
                  movements_by_teacher, movements_by_student, movements_by_both}},
      // A member's movements kept by blocks of ids on each side, for the
      // list's deep pages.
      {.id = "members.7",
       .ddl = "",
       .counts = {movements_by_teacher_in_blocks, movements_by_student_in_blocks, movements_by_both_in_blocks}},
      // The picture galleries' ids over indexes of their members alone, so
      // that a deep page walks to its first row without reading each row.
      {.id = "members.8",
       .ddl = R"sql(
CREATE INDEX j_user_photos ON j_user (j_id) WHERE pic <> '';
CREATE INDEX j_user_second_pictures ON j_user (j_id) WHERE jl <> '';
)sql"},
      // The teacher and student lists' ids over an index of their kind
      // alone: PostgreSQL's one plan for any page of a kind could read every
      // member by the key's order, the other kind's filtered out.
      {"members.9",
       R"sql(
CREATE INDEX j_user_teachers ON j_user (j_id) WHERE j_f_s = 1;
CREATE INDEX j_user_students ON j_user (j_id) WHERE j_f_s = 2;
)sql"},
  };
}

}  // namespace lanteva::members
