// The agent list's choice of rows: all agents, the opened ones, the
// not-opened ones, or the opened ones whose period ends within some days;
// latest registration first.
#pragma once

#include "frame/list_kit.h"
#include "platform/db/database.h"
#include "platform/db/kept_count.h"

#include <cstdint>
#include <string>

namespace lanteva::agents {

struct AgentListFilter {
  std::string kat;   // "ok" opened, "no" not opened, compared exactly
  std::string tian;  // days to expiry, a number
};

// Agents are the rows of j_admin with dj "yes"; addlkey 1 marks the opened.
inline const db::KeptCount agents_count{"agents", "j_admin", {{"dj", true, "yes"}}, {}};
inline const db::KeptCount agents_by_opening_count{"agents_by_opening", "j_admin", {{"dj", true, "yes"}}, {"addlkey"}};
inline const db::KeptCount agents_in_blocks_count{
    "agents_in_blocks", "j_admin", {{"dj", true, "yes"}}, {}, db::SqlName("id")};
inline const db::KeptCount agents_by_time{
    "agents_by_time", "j_admin", {{"dj", true, "yes"}}, {}, db::SqlName("id"), db::SqlName("adtime")};
inline const db::KeptCount agents_by_opening_by_time{
    "agents_by_opening_by_time", "j_admin", {{"dj", true, "yes"}}, {"addlkey"}, db::SqlName("id"), db::SqlName("adtime")};

// The agents the filter chooses, `page_size` a page: the rows and total of
// the list; the page that shows it adds its row writer and pager.
frame::ListDeclaration agents_list(const AgentListFilter& filter, std::int32_t page_size);

}  // namespace lanteva::agents
