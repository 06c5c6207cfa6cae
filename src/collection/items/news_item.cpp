/*
 * Loads an item's settings from the database and builds the strings that its packed columns hold.
 * The loader gives its values by position, in the order of cached_columns, so that array and the
 * readers of the result must agree. The builders only join text and touch no database; the reading
 * side cuts the same strings at marker_separator and addresses the pieces by index.
 */
#include "collection/items/news_item.h"

#include "platform/vb_text.h"

namespace lanteva::collection {

namespace {

// The first "0" stands before the loop, so a count of 3 gives "0$$$0$$$0", and a count of 0 still
// gives "0".
std::string zeros_joined(std::size_t count) {
  std::string packed = "0";
  for (std::size_t i = 1; i < count; ++i) packed += std::string(marker_separator) + "0";
  return packed;
}

}  // namespace

std::optional<std::vector<Variant>> read_cached_columns(db::Database& database, std::int32_t item_id) {
  const db::RecordSet row = database.query(
      "SELECT ItemName,ChannelID,ClassID,StopItem,Encoding,IsDown,PathForm,IsNowTime,AllHits,RemoveCode,"
      "lastime,RemoteListUrl,PaginalList,IsPagination,startid,lastid,FindListCode,FindInfoCode,IsNextPage,"
      "NamedDemourl,strReplace,stopGather,RepeatDeal,MaxPicSize,AllowPicExt,setInterval,UpDir "
      "FROM J_NC_NewsItem WHERE ItemID = ?",
      {Variant(item_id)});
  if (row.eof()) return std::nullopt;
  std::vector<Variant> columns;
  columns.reserve(cached_column_count);
  // Values are looked up by name, so the SELECT may list its columns in another order, but it must
  // name each entry of cached_columns.
  for (std::string_view name : cached_columns) columns.push_back(row[name]);
  return columns;
}

std::string new_find_list_code() { return zeros_joined(15); }
std::string new_find_info_code() { return zeros_joined(39); }

std::string pack_list_markers(const std::vector<std::string>& pieces) {
  std::string packed;
  // Cutting this text at the separator yields one empty piece more than was packed, after the last
  // "$$$".
  for (const std::string& piece : pieces) packed += piece + std::string(marker_separator);
  return packed;
}

std::string pack_article_markers(const std::vector<std::string>& pieces) {
  std::string packed;
  for (const std::string& piece : pieces) {
    std::string trimmed = Trim(piece);
    packed += (trimmed.empty() ? std::string("0") : trimmed) + std::string(marker_separator);
  }
  return packed;
}

std::string pack_remove_code(const std::vector<bool>& flags) {
  std::string packed;
  for (bool flag : flags) packed += flag ? "1|" : "0|";
  return packed;
}

}  // namespace lanteva::collection
