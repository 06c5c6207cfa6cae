// A collection item: one row of J_NC_NewsItem. The 27 columns a run reads
// (everything but SiteUrl), in the order of the cached array, and the
// packed columns, in which a piece "0" means "not set".
#pragma once

#include "platform/db/database.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva::collection {

inline constexpr std::size_t cached_column_count = 27;

// Index k of the cached array holds column k.
inline constexpr std::array<std::string_view, cached_column_count> cached_columns = {
    "ItemName",    "ChannelID",    "ClassID",    "StopItem",     "Encoding",     "IsDown",
    "PathForm",    "IsNowTime",    "AllHits",    "RemoveCode",   "lastime",      "RemoteListUrl",
    "PaginalList", "IsPagination", "startid",    "lastid",       "FindListCode", "FindInfoCode",
    "IsNextPage",  "NamedDemourl", "strReplace", "stopGather",   "RepeatDeal",   "MaxPicSize",
    "AllowPicExt", "setInterval",  "UpDir"};

// The cached columns of one item, or nothing when no row has that id.
std::optional<std::vector<Variant>> read_cached_columns(db::Database& database, std::int32_t item_id);

// ---- Packed columns -----------------------------------------------------

inline constexpr std::string_view marker_separator = "$$$";
inline constexpr std::size_t list_marker_pieces = 6;     // FindListCode as the list-marker save writes it
inline constexpr std::size_t article_marker_pieces = 14;  // FindInfoCode as the article-marker save writes it
inline constexpr std::size_t remove_code_flags = 11;

// What a new row holds: 15 and 39 pieces "0" joined by "$$$", no "$$$" after
// the last.
std::string new_find_list_code();
std::string new_find_info_code();

// FindListCode: each piece as posted, untrimmed, followed by "$$$".
std::string pack_list_markers(const std::vector<std::string>& pieces);
// FindInfoCode: each piece trimmed, "0" when that leaves it empty, followed
// by "$$$".
std::string pack_article_markers(const std::vector<std::string>& pieces);
// RemoveCode: per flag "1" or "0", then "|".
std::string pack_remove_code(const std::vector<bool>& flags);

}  // namespace lanteva::collection
