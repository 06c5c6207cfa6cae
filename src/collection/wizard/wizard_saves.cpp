/*
 * Maps the wizard's values to columns of J_NC_NewsItem and writes them with the db helpers.
 * settings_row is the one column list for the basic settings, used for both a new row and a
 * rewritten one. The other functions update just the columns of their own step by ItemID, so
 * saving one step leaves the others' values alone.
 */
#include "collection/wizard/wizard_saves.h"

#include "collection/items/news_item.h"
#include "platform/date_time.h"
#include "platform/db/sql_writer.h"

namespace lanteva::collection {

namespace {

// A basic setting added to ItemSettings needs its column here once to be stored by both update and
// insert.
db::Row settings_row(const ItemSettings& s) {
  return {{"ItemName", s.name},
          {"SiteUrl", s.site_url},
          {"ChannelID", s.channel},
          {"ClassID", s.column},
          {"Encoding", s.encoding},
          {"IsDown", s.is_down},
          {"PathForm", s.path_form},
          {"IsNowTime", s.is_now_time},
          {"AllHits", s.all_hits},
          {"RemoveCode", s.remove_code},
          {"RemoteListUrl", s.list_url},
          {"PaginalList", s.paginal_list},
          {"IsPagination", s.is_pagination},
          {"startid", s.start_id},
          {"lastid", s.last_id},
          {"strReplace", s.replace_rules}};
}

}  // namespace

// Leaves lastime and the marker columns as they are, so editing the basics does not reset them.
bool update_item_settings(db::Database& database, std::int32_t id, const ItemSettings& settings) {
  return db::update_rows(database, "J_NC_NewsItem", settings_row(settings), db::equal_to("ItemID", id)) > 0;
}

std::int32_t insert_item(db::Database& database, const ItemSettings& settings) {
  db::Row row = settings_row(settings);
  row.push_back({"lastime", Variant(Now())});
  // Both marker columns start with their packed "0" pieces, which nnul shows as empty fields.
  row.push_back({"FindListCode", new_find_list_code()});
  row.push_back({"FindInfoCode", new_find_info_code()});
  row.push_back({"IsNextPage", 0});
  row.push_back({"NamedDemourl", ""});
  return static_cast<std::int32_t>(db::insert_row(database, "J_NC_NewsItem", row, "ItemID"));
}

bool store_list_markers(db::Database& database, std::int32_t id, const std::string& packed) {
  return db::update_rows(database, "J_NC_NewsItem", {{"FindListCode", packed}}, db::equal_to("ItemID", id)) > 0;
}

// Writes the three columns in one update, so the markers and the paging choice they belong with
// change together.
bool store_article_markers(db::Database& database, std::int32_t id, const std::string& packed,
                           std::int32_t is_next_page, const std::string& demo_url) {
  return db::update_rows(database, "J_NC_NewsItem",
                         {{"FindInfoCode", packed}, {"IsNextPage", is_next_page}, {"NamedDemourl", demo_url}},
                         db::equal_to("ItemID", id)) > 0;
}

// Expects converted values: the numbers and texts are stored as given, with no range check here.
bool store_run_settings(db::Database& database, std::int32_t id, const RunSettings& s) {
  return db::update_rows(database, "J_NC_NewsItem",
                         {{"stopGather", s.stop_gather},
                          {"RepeatDeal", s.repeat_deal},
                          {"setInterval", s.interval},
                          {"MaxPicSize", s.max_picture_size},
                          {"AllowPicExt", s.allowed_extensions},
                          {"UpDir", s.picture_folder}},
                         db::equal_to("ItemID", id)) > 0;
}

}  // namespace lanteva::collection
