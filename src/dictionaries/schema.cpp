#include "dictionaries/subsystem.h"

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
  };
}

}  // namespace lanteva::dictionaries
