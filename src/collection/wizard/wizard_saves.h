// What the wizard's forms store in an item's row, one function per step.
// Each answers whether a row was there to take it.
#pragma once

#include "platform/db/database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lanteva::collection {

// The basic settings of the first form, already read and converted.
struct ItemSettings {
  std::string name, site_url, encoding, remove_code, list_url, paginal_list, replace_rules;
  std::int32_t channel = 0, column = 0, is_down = 0, path_form = 0, is_now_time = 0, all_hits = 0,
               is_pagination = 0, start_id = 0, last_id = 0;
};

// An existing item's row rewritten; false when no row has the id.
bool update_item_settings(db::Database& database, std::int32_t id, const ItemSettings& settings);
// A new row with the settings and the values every new item starts from
// (last run now, every marker piece "0", no in-article pages, no
// demonstration address); returns its id.
std::int32_t insert_item(db::Database& database, const ItemSettings& settings);

bool store_list_markers(db::Database& database, std::int32_t id, const std::string& packed);

bool store_article_markers(db::Database& database, std::int32_t id, const std::string& packed,
                           std::int32_t is_next_page, const std::string& demo_url);

struct RunSettings {
  std::int32_t stop_gather = 0, repeat_deal = 0, interval = 0, max_picture_size = 0;
  std::string allowed_extensions, picture_folder;
};

bool store_run_settings(db::Database& database, std::int32_t id, const RunSettings& settings);

}  // namespace lanteva::collection
