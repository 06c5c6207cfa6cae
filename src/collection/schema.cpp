#include "collection/subsystem.h"

#include "collection/items/item_list.h"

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
      // One row per collection item. Ids are never reused, so a stale cache
      // entry can never stand for another item. The run tests StopItem and
      // stopGather as numbers, and a row made by the first wizard step
      // takes the run settings below until they are saved.
      {"collection.2",
       R"sql(
CREATE TABLE J_NC_NewsItem (
  ItemID {key},
  ItemName TEXT,
  SiteUrl TEXT,
  ChannelID INTEGER NOT NULL DEFAULT 0,
  ClassID INTEGER NOT NULL DEFAULT 0,
  StopItem INTEGER NOT NULL DEFAULT 0,
  Encoding TEXT,
  IsDown INTEGER NOT NULL DEFAULT 0,
  PathForm INTEGER NOT NULL DEFAULT 0,
  IsNowTime INTEGER NOT NULL DEFAULT 0,
  AllHits INTEGER NOT NULL DEFAULT 0,
  RemoveCode TEXT,
  lastime {datetime},
  RemoteListUrl TEXT,
  PaginalList TEXT,
  IsPagination INTEGER NOT NULL DEFAULT 0,
  startid INTEGER NOT NULL DEFAULT 0,
  lastid INTEGER NOT NULL DEFAULT 0,
  FindListCode TEXT,
  FindInfoCode TEXT,
  IsNextPage INTEGER NOT NULL DEFAULT 0,
  NamedDemourl TEXT NOT NULL DEFAULT '',
  strReplace TEXT,
  stopGather INTEGER NOT NULL DEFAULT 0,
  RepeatDeal INTEGER NOT NULL DEFAULT 0,
  MaxPicSize INTEGER NOT NULL DEFAULT 0,
  AllowPicExt TEXT NOT NULL DEFAULT 'gif|jpg|jpeg|png|bmp',
  setInterval INTEGER NOT NULL DEFAULT 1000,
  UpDir TEXT NOT NULL DEFAULT '/vemo/NewsUpload/'
);
)sql"},
      // The article columns the collection run writes; the run looks an
      // article up by its exact title before it stores or overwrites it.
      {"collection.3",
       R"sql(
ALTER TABLE j_new ADD COLUMN lm INTEGER NOT NULL DEFAULT 0;
ALTER TABLE j_new ADD COLUMN lm2 INTEGER NOT NULL DEFAULT 0;
ALTER TABLE j_new ADD COLUMN lm3 INTEGER NOT NULL DEFAULT 0;
ALTER TABLE j_new ADD COLUMN title TEXT;
ALTER TABLE j_new ADD COLUMN content TEXT;
ALTER TABLE j_new ADD COLUMN xgnews TEXT;
ALTER TABLE j_new ADD COLUMN LaiYuan TEXT;
ALTER TABLE j_new ADD COLUMN hit INTEGER NOT NULL DEFAULT 0;
ALTER TABLE j_new ADD COLUMN sh INTEGER NOT NULL DEFAULT 0;
ALTER TABLE j_new ADD COLUMN ontop INTEGER NOT NULL DEFAULT 0;
ALTER TABLE j_new ADD COLUMN htitle TEXT;
ALTER TABLE j_new ADD COLUMN tj TEXT;
ALTER TABLE j_new ADD COLUMN "time" {datetime};
ALTER TABLE j_new ADD COLUMN zz TEXT;
ALTER TABLE j_new ADD COLUMN filename INTEGER NOT NULL DEFAULT 0;
ALTER TABLE j_new ADD COLUMN updat INTEGER NOT NULL DEFAULT 0;
CREATE INDEX j_new_title ON j_new (title);
)sql"},
      // The item list's total, kept.
      {.id = "collection.4", .ddl = "", .counts = {items_count}},
      {.id = "collection.5", .ddl = "", .counts = {items_in_blocks_count}},
  };
}

}  // namespace lanteva::collection
