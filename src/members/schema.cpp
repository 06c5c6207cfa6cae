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
      // j_user_kinds: how many members of each kind, kept by the database on
      // every insert, delete and change of kind, also by the registration
      // outside the component, so the lists' totals need no count of rows.
      {"members.3",
       R"sql(
CREATE TABLE j_user_kinds (kind INTEGER NOT NULL PRIMARY KEY, members INTEGER NOT NULL);
INSERT INTO j_user_kinds (kind, members)
  SELECT j_f_s, COUNT(*) FROM j_user WHERE j_f_s IS NOT NULL GROUP BY j_f_s;
CREATE TRIGGER j_user_counted_insert AFTER INSERT ON j_user WHEN NEW.j_f_s IS NOT NULL BEGIN
  INSERT INTO j_user_kinds (kind, members) VALUES (NEW.j_f_s, 1)
    ON CONFLICT (kind) DO UPDATE SET members = members + 1;
END;
CREATE TRIGGER j_user_counted_delete AFTER DELETE ON j_user WHEN OLD.j_f_s IS NOT NULL BEGIN
  UPDATE j_user_kinds SET members = members - 1 WHERE kind = OLD.j_f_s;
END;
CREATE TRIGGER j_user_counted_kind AFTER UPDATE OF j_f_s ON j_user
  WHEN OLD.j_f_s IS NOT NEW.j_f_s BEGIN
  UPDATE j_user_kinds SET members = members - 1 WHERE kind = OLD.j_f_s;
  INSERT INTO j_user_kinds (kind, members) SELECT NEW.j_f_s, 1 WHERE NEW.j_f_s IS NOT NULL
    ON CONFLICT (kind) DO UPDATE SET members = members + 1;
END;
)sql",
       R"sql(
CREATE TABLE j_user_kinds (kind INTEGER NOT NULL PRIMARY KEY, members INTEGER NOT NULL);
INSERT INTO j_user_kinds (kind, members)
  SELECT j_f_s, COUNT(*) FROM j_user WHERE j_f_s IS NOT NULL GROUP BY j_f_s;
CREATE FUNCTION j_user_count_kinds() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' AND OLD.j_f_s IS NOT NULL THEN
    UPDATE j_user_kinds SET members = members - 1 WHERE kind = OLD.j_f_s;
  END IF;
  IF TG_OP <> 'DELETE' AND NEW.j_f_s IS NOT NULL THEN
    INSERT INTO j_user_kinds (kind, members) VALUES (NEW.j_f_s, 1)
      ON CONFLICT (kind) DO UPDATE SET members = j_user_kinds.members + 1;
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER j_user_counted AFTER INSERT OR DELETE OR UPDATE OF j_f_s ON j_user
  FOR EACH ROW EXECUTE FUNCTION j_user_count_kinds();
)sql"},
  };
}

}  // namespace lanteva::members
