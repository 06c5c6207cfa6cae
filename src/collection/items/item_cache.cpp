// The item cache: Name chooses an entry, Value reads or stores it,
// ObjIsEmpty tells whether it is still fresh, DelCahe and RemoveAllCache
// drop entries; ReadNewsItem fills the item variables.
#include "collection/items/item_cache.h"

#include "collection/collection_state.h"
#include "collection/items/news_item.h"
#include "frame/html.h"
#include "frame/setup.h"
#include "platform/db/database.h"
#include "platform/host/key_compare.h"
#include "platform/host/response.h"
#include "platform/vb_text.h"

#include <exception>

namespace lanteva {

namespace collection {

namespace {

// An entry of any other shape counts as nothing stored, which lets the callers index slots 0 and 1
// without a further check.
bool is_pair(const Variant& entry) {
  return entry.type() == Variant::Type::Array && entry.as_array().size() == 2;
}

// Keeps the case it is given: choose_entry passes a lower-case name, while drop_entry passes its
// own as it stands. An empty name gives just "mymorwen_", the prefix remove_all_entries looks for.
std::string key_of(std::string_view name) { return std::string(cache_prefix) + "_" + std::string(name); }

}  // namespace

std::string item_entry_name(std::int32_t item_id) { return "NewsItem" + std::to_string(item_id); }

// The entry is read once, here. entry_value and entry_is_stale judge what was read, so a change
// made elsewhere shows only after the entry is chosen again.
void choose_entry(const host::Application& application, CacheSelection& selection, std::string_view name) {
  selection.name = LCase(std::string(name));
  selection.entry = application.get(key_of(selection.name));
}

void store_entry(host::Application& application, CacheSelection& selection, const Variant& value) {
  if (selection.name.empty()) throw CacheNameMissing();
  // The selection gets the new pair too, so an entry_value right after the store sees it without
  // choosing again. The pair is built before the lock is taken, which keeps the lock to the single
  // write.
  selection.entry = Variant(VariantArray{value, Variant(Now())});
  ApplicationLock lock(application);
  application.set(key_of(selection.name), selection.entry);
}

Variant entry_value(const CacheSelection& selection) {
  if (selection.name.empty()) throw CacheNameMissing();
  return is_pair(selection.entry) ? selection.entry.as_array()[0] : Variant();
}

// A stored time in the future counts as fresh.
bool entry_is_stale(const CacheSelection& selection) {
  if (!is_pair(selection.entry)) return true;
  const Variant& stored = selection.entry.as_array()[1];
  if (stored.type() != Variant::Type::Date) return true;
  // 28800 minutes are 1,728,000 seconds, or 20 days; an entry exactly that old is already stale.
  return DateDiff("s", stored.as_date(), Now()) >= std::int64_t{cache_lifetime_minutes} * 60;
}

// Removes only the application's value. A selection that has already read the entry still holds
// it, which is why reload_item clears its own.
void drop_entry(host::Application& application, std::string_view name) {
  ApplicationLock lock(application);
  application.Remove(key_of(name));
}

// A deleted item can never be run from what the cache kept of it.
void reload_item(db::Database& database, host::Application& application, CacheSelection& selection,
                 std::int32_t item_id) {
  // The chosen entry must already be this item's: the store below goes to the selection's name,
  // while the drop for a missing row goes by item_id.
  auto columns = read_cached_columns(database, item_id);
  if (!columns) {
    drop_entry(application, item_entry_name(item_id));
    selection.entry = Variant();
    throw VbError("No collection item has the id " + std::to_string(item_id));
  }
  VariantArray array;  // column first, row second: one row
  array.reserve(columns->size());
  // Each field becomes an array of one, so fields a and b are stored as ((a), (b)) and read_item
  // finds field k at [k][0].
  for (Variant& field : *columns) array.emplace_back(VariantArray{std::move(field)});
  store_entry(application, selection, Variant(std::move(array)));
}

// Never fails to its caller: a step that fails is skipped, and an item that
// cannot be read leaves the item variables as they were.
void read_item(CollectionPage& page, const Variant& item_id) {
  // Each step has its own try, so a failed one does not end the rest. For an id with no row,
  // reload_item empties the selection and throws, item_data then becomes Empty, and the last step
  // returns before it touches the item variables.
  const auto attempt = [](auto&& step) {
    try {
      step();
    } catch (const std::exception&) {
    }
  };
  CollectionState& state = page.state;
  attempt([&] { choose_entry(page.application, state.cache, "NewsItem" + text_of(item_id)); });
  attempt([&] {
    // The database is asked only when the entry is stale; a fresh one is used as it was read.
    if (entry_is_stale(state.cache)) reload_item(*page.database, page.application, state.cache, CLng(item_id));
  });
  attempt([&] { state.item_data = entry_value(state.cache); });
  attempt([&] {
    if (state.item_data.type() != Variant::Type::Array) return;
    const VariantArray& columns = state.item_data.as_array();
    // Column k goes to the member item_fields[k], so the order of the two must agree. A shorter
    // stored array leaves the remaining variables unchanged.
    for (std::size_t k = 0; k < item_fields.size() && k < columns.size(); ++k) {
      if (columns[k].type() == Variant::Type::Array && !columns[k].as_array().empty()) {
        state.item.*item_fields[k] = columns[k].as_array()[0];
      }
    }
  });
}

// Every key is taken before any is removed; other application values stay.
void remove_all_entries(host::Application& application, host::Response& response) {
  const std::string prefix = key_of("");
  std::vector<std::string> keys;
  for (const std::string& key : application.Contents()) {
    if (key.size() >= prefix.size() && host::same_key(std::string_view(key).substr(0, prefix.size()), prefix)) {
      keys.push_back(key);
    }
  }
  for (const std::string& key : keys) {
    {
      // The inner block gives the lock up before the box is written and flushed, so other requests
      // do not wait on this response.
      ApplicationLock lock(application);
      application.Remove(key);
    }
    inner_html(response, frame::Html().raw("更新 <b>").text(key).raw("</b> 完成").str());
  }
  inner_html(response, "当前站点全部缓存清理完成。");
}

void inner_html(host::Response& response, std::string_view msg) {
  frame::Html out(response);
  out.raw("<table width=760 border=1 align=center bgcolor=#EEF7FF>").raw("<tr><td>&nbsp;");
  out.raw("<li>").raw(msg).raw("</li>").raw("</td></tr></table>");
  response.Flush();
}

}  // namespace collection

void setup::set_Name(Variant& value) {
  collection::with_state(*this, [&](collection::CollectionState& state) {
    collection::choose_entry(*Application, state.cache, text_of(value));
  });
}

void setup::set_Value(Variant& value) {
  collection::with_state(*this, [&](collection::CollectionState& state) {
    collection::store_entry(*Application, state.cache, value);
  });
}

Variant setup::get_Value() {
  Variant value;
  collection::with_state(*this, [&](collection::CollectionState& state) { value = collection::entry_value(state.cache); });
  return value;
}

Variant setup::ObjIsEmpty() {
  // Starts as stale, so an answer that is never filled in leads to a reload and not to the use of
  // an empty value.
  bool stale = true;
  collection::with_state(*this,
                         [&](collection::CollectionState& state) { stale = collection::entry_is_stale(state.cache); });
  return Variant(stale);
}

// Goes by its argument, not by the entry set_Name chose, and leaves that choice as it is.
void setup::DelCahe(Variant& MyCaheName) { collection::drop_entry(*Application, text_of(MyCaheName)); }

// Stores into the entry chosen before, so set_Name must have named this item first. Unlike
// ReadNewsItem, it lets the error for a missing id out to at_edge.
void setup::ReloadNewsItem(Variant& ItemID) {
  collection::at_edge(*this, [&](collection::CollectionPage& page) {
    collection::reload_item(*page.database, page.application, page.state.cache, CLng(ItemID));
  });
}

// Chooses the item's entry itself, so it needs no set_Name before it.
void setup::ReadNewsItem(Variant& ItemID) {
  collection::at_edge(*this, [&](collection::CollectionPage& page) { collection::read_item(page, ItemID); });
}

void setup::RemoveAllCache() { collection::remove_all_entries(*Application, *Response); }

// msg is markup by nature: the callers build it.
void setup::InnerHtml(Variant& msg) { collection::inner_html(*Response, text_of(msg)); }

}  // namespace lanteva
