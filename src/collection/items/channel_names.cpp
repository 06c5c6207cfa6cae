/*
 * Loads lm and lm2 for a set of j_lm ids into a map and answers from that map, so a list of rows
 * costs one query, not one per row. read has to come first: an id it was not given gets the same
 * fallback text as an id with no row. The option menu runs its own query and shares nothing with
 * the map.
 */
#include "collection/items/channel_names.h"

#include "frame/html.h"
#include "platform/db/paged_query.h"
#include "platform/db/sql_writer.h"

namespace lanteva::collection {

ChannelNames ChannelNames::read(db::Database& database, const std::vector<std::int32_t>& ids, std::size_t places) {
  ChannelNames names;
  if (ids.empty()) return names;
  const db::Condition asked = db::one_of_places("id", db::Params(ids.begin(), ids.end()), places);
  const db::Statement lookup{
      .sql = "SELECT id, lm, lm2 FROM j_lm WHERE " + asked.text(), .params = asked.params, .planned_once = true};
  for (db::RecordSet rows = database.query(lookup); !rows.eof(); rows.move_next()) {
    if (auto id = TryCLng(rows["id"])) names.rows_[*id] = Names{rows["lm"], rows["lm2"]};
  }
  return names;
}

Variant ChannelNames::channel(std::int32_t id) const {
  auto found = rows_.find(id);
  return found == rows_.end() ? Variant(no_channel_name) : found->second.lm;
}

Variant ChannelNames::column(std::int32_t id) const {
  auto found = rows_.find(id);
  return found == rows_.end() ? Variant(no_channel_name) : found->second.lm2;
}

// The value is the id, a bar and the name: the first wizard step's save
// takes the id in front of the bar.
std::string channel_options(db::Database& database, const Variant& chosen_id) {
  db::RecordSet rows = database.query("SELECT id, lm FROM j_lm WHERE COALESCE(lm, '') <> '' ORDER BY id");
  if (rows.eof()) return "<option value='0'>请先添加栏目</option>";
  frame::Html options;
  for (; !rows.eof(); rows.move_next()) {
    // A comparison that gives no result counts as not chosen.
    const bool selected = vb_equals(chosen_id, rows["id"]).value_or(false);
    // A row with id 3 and lm Sport gets the value "3|Sport" and shows Sport.
    options.raw("<option value=\"").text(rows["id"]).raw("|").text(rows["lm"]).raw("\"");
    options.raw(selected ? "  selected" : "").raw(">").text(rows["lm"]).raw("</option>");
  }
  return options.str();
}

}  // namespace lanteva::collection
