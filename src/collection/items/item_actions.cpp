/*
 * Deletes, enables and copies rows of J_NC_NewsItem. Nothing here touches the application cache,
 * so a caller that deletes or enables an item must drop its entry as well.
 */
#include "collection/items/item_actions.h"

#include "platform/date_time.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

namespace lanteva::collection {

void delete_items(db::Database& database, const std::vector<std::int32_t>& ids) {
  database.transaction([&](db::Session& session) {
    for (std::int32_t id : ids) db::delete_rows(session, "J_NC_NewsItem", db::equal_to("ItemID", id));
  });
}

void enable_item(db::Database& database, std::int32_t id) {
  // 1 is the enabled state, despite the column's name: the item list shows its blue tick for it.
  db::update_rows(database, "J_NC_NewsItem", {{"StopItem", std::int32_t{1}}}, db::equal_to("ItemID", id));
}

// One statement: the copy is made from the row as it is at that moment.
bool clone_item(db::Database& database, std::int32_t id) {
  // The two column lists pair by position, so a new column goes into both at the same place. The
  // first ? stands where lastime would be and takes Now(), the second takes the id. ItemID is left
  // out, so the copy does not reuse it.
  return database.execute(
             "INSERT INTO J_NC_NewsItem (ItemName, SiteUrl, ChannelID, ClassID, StopItem, Encoding, IsDown, "
             "PathForm, IsNowTime, AllHits, RemoveCode, lastime, RemoteListUrl, PaginalList, IsPagination, "
             "startid, lastid, FindListCode, FindInfoCode, IsNextPage, NamedDemourl, strReplace, stopGather, "
             "RepeatDeal, MaxPicSize, AllowPicExt, UpDir, setInterval) "
             "SELECT ItemName, SiteUrl, ChannelID, ClassID, StopItem, Encoding, IsDown, PathForm, IsNowTime, "
             "AllHits, RemoveCode, ?, RemoteListUrl, PaginalList, IsPagination, startid, lastid, FindListCode, "
             "FindInfoCode, IsNextPage, NamedDemourl, strReplace, stopGather, RepeatDeal, MaxPicSize, "
             "AllowPicExt, UpDir, setInterval FROM J_NC_NewsItem WHERE ItemID = ?",
             {Variant(Now()), Variant(id)}) > 0;
}

}  // namespace lanteva::collection
