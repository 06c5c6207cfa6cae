// Totals of the agents' back-office lists, kept by the database; each
// count's tests are its list's condition, so count and list always agree.
#pragma once

#include "platform/db/kept_count.h"

namespace lanteva::agents {

inline const db::KeptCount withdrawals_count{"agents_withdrawals", "j_tian", {}, {}};
inline const db::KeptCount withdrawals_by_time{
    "agents_withdrawals_by_time", "j_tian", {}, {}, db::SqlName("id"), db::SqlName("tiantime")};

// Sub-sites are the rows of j_web with an agent prefix; the directory shows
// them by region, or all that have a city and a district.
inline const db::KeptCount sub_sites_by_province_count{
    "agents_sub_sites_by_province", "j_web", {db::not_empty("webdlid")}, {"webdlsheng"}};
inline const db::KeptCount sub_sites_by_city_count{
    "agents_sub_sites_by_city", "j_web", {db::not_empty("webdlid")}, {"webdlsheng", "webdlshi"}};
inline const db::KeptCount sub_sites_by_district_count{
    "agents_sub_sites_by_district", "j_web", {db::not_empty("webdlid")}, {"webdlsheng", "webdlshi", "webdlqy"}};
inline const db::KeptCount sub_sites_placed_count{
    "agents_sub_sites_placed", "j_web",
    {db::not_empty("webdlid"), db::not_empty("webdlshi"), db::not_empty("webdlqy")}, {}};
inline const db::KeptCount sub_sites_placed_in_blocks_count{
    "agents_sub_sites_placed_in_blocks", "j_web",
    {db::not_empty("webdlid"), db::not_empty("webdlshi"), db::not_empty("webdlqy")}, {}, db::SqlName("webid")};

}  // namespace lanteva::agents
