#include "dictionaries/subsystem.h"

#include "dictionaries/kept_counts.h"

namespace lanteva::dictionaries {

// j_addr: one dictionary entry per row, its kind told by which columns are
// non-empty, so unused columns hold '' rather than NULL. Keys are never
// reused: lists order by them, newest first.
std::vector<db::SchemaStep> schema() {
  return {
      {"dictionaries.1",
       R"sql(
CREATE TABLE j_addr (
  add_id {key},
  j_sheng TEXT NOT NULL DEFAULT '', j_fdian TEXT NOT NULL DEFAULT '',
  j_chenshi TEXT NOT NULL DEFAULT '', j_addr TEXT NOT NULL DEFAULT '',
  j_school TEXT NOT NULL DEFAULT '', j_guoji TEXT NOT NULL DEFAULT '',
  j_shenfen TEXT NOT NULL DEFAULT '', j_fenlei INTEGER NOT NULL DEFAULT 0,
  j_km TEXT NOT NULL DEFAULT '', j_nomey TEXT NOT NULL DEFAULT '',
  j_birthday TEXT NOT NULL DEFAULT '', j_nj TEXT NOT NULL DEFAULT '',
  j_kuochen TEXT NOT NULL DEFAULT '', j_zzmm TEXT NOT NULL DEFAULT '',
  j_waiyutc TEXT NOT NULL DEFAULT ''
);
)sql"},
      // The index of each view's list and menu, partial over the rows of
      // its kind, and the counts behind every total the views show.
      {.id = "dictionaries.2",
       .ddl = R"sql(
CREATE INDEX j_addr_cities ON j_addr (add_id) WHERE j_fdian <> '' AND j_sheng <> '';
CREATE INDEX j_addr_cities_by_province ON j_addr (j_sheng, add_id) WHERE j_fdian <> '';
CREATE INDEX j_addr_districts ON j_addr (add_id) WHERE j_chenshi <> '' AND j_addr <> '';
CREATE INDEX j_addr_districts_by_city ON j_addr (j_chenshi, add_id) WHERE j_addr <> '';
CREATE INDEX j_addr_schools ON j_addr (add_id) WHERE j_chenshi <> '' AND j_school <> '';
CREATE INDEX j_addr_schools_by_city ON j_addr (j_chenshi, add_id) WHERE j_school <> '';
CREATE INDEX j_addr_identities ON j_addr (add_id) WHERE j_shenfen <> '';
CREATE INDEX j_addr_guoji ON j_addr (add_id) WHERE j_guoji <> '';
CREATE INDEX j_addr_km ON j_addr (add_id) WHERE j_km <> '';
CREATE INDEX j_addr_nomey ON j_addr (add_id) WHERE j_nomey <> '';
CREATE INDEX j_addr_birthday ON j_addr (add_id) WHERE j_birthday <> '';
CREATE INDEX j_addr_nj ON j_addr (add_id) WHERE j_nj <> '';
CREATE INDEX j_addr_kuochen ON j_addr (add_id) WHERE j_kuochen <> '';
CREATE INDEX j_addr_zzmm ON j_addr (add_id) WHERE j_zzmm <> '';
CREATE INDEX j_addr_waiyutc ON j_addr (add_id) WHERE j_waiyutc <> '';
)sql",
       .counts = all_kept_counts()},
      {.id = "dictionaries.3", .ddl = "", .counts = all_block_counts()},
  };
}

}  // namespace lanteva::dictionaries
