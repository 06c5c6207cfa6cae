#include "collection/subsystem.h"

namespace lanteva::collection {

// j_new: news articles; only the columns read so far, the collection run
// adds the rest. j_lm: the channel tree, lm not empty on level-1 rows and
// lmid the parent's id as text.
std::vector<db::SchemaStep> schema() {
  return {
      {"collection.1",
       R"sql(
CREATE TABLE j_new (
  id {key},
  adduser TEXT
);
CREATE TABLE j_lm (
  id {key},
  lm TEXT, lm2 TEXT, lm3 TEXT, lmid TEXT
);
)sql"},
  };
}

}  // namespace lanteva::collection
