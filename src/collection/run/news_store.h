// The news table j_new as the collection run writes it: one row per
// article title, stored new, overwritten or refused.
#pragma once

#include "platform/date_time.h"
#include "platform/db/database.h"

#include <cstdint>
#include <string>

namespace lanteva::collection {

struct NewsArticle {
  std::int32_t channel = 0;  // lm, written only when there is no class
  std::int32_t column = 0;   // lm2, the class
  std::string title;         // finished (FormatStr)
  std::string content;
  std::string keywords;      // xgnews
  std::string source;        // LaiYuan, cut to 100 characters when stored
  std::int32_t hits = 0;
  DateTime time;
  std::string author;        // zz, cut to 100 characters when stored
};

// Whether a stored article has exactly this title.
bool title_is_stored(db::Database& database, const std::string& title);

enum class StoreOutcome { stored, refused };

// Stores the article, or, when its title is taken, overwrites the first
// such row (by id) when overwrite is true and refuses it otherwise. The
// test and the write are one transaction that holds other writers of the
// table, so two runs never store one title twice. updat is the row's id.
StoreOutcome store_article(db::Database& database, const NewsArticle& article, bool overwrite);

}  // namespace lanteva::collection
