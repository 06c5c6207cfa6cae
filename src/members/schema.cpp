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
  };
}

}  // namespace lanteva::members
