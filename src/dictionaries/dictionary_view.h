// What the views of the dictionary page share: the request they serve and
// the parts of the layout every view writes (the view's table, the list
// paged twenty to a page, the delete link, the footer).
#pragma once

#include "dictionaries/dictionary_request.h"
#include "frame/html.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "platform/db/kept_count.h"
#include "platform/db/database.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva::dictionaries {

struct ViewContext {
  frame::Html& out;
  db::Database& database;
  const DictionaryRequest& request;
  std::string_view action;  // the view's own key, as the menu names it
};

using ViewWriter = void (*)(const ViewContext&);

void write_city_view(const ViewContext& view);
// The district and school views, twins that hang entries under a city.
void write_city_entry_view(const ViewContext& view);
void write_identity_view(const ViewContext& view);
// The eight views of one column each (nationality, subject, fee, ...).
void write_single_column_view(const ViewContext& view);

// ---- Layout shared by the views ------------------------------------------

inline constexpr std::int32_t list_page_size = 20;

// The view's own address: "admin_ctiy.asp?action=" and its key, then `keys`.
frame::Link view_link(const ViewContext& view, std::vector<std::pair<std::string, std::string>> keys = {});

// The full-width table that holds add block, list and footer.
void open_view(const ViewContext& view);
void close_view(const ViewContext& view);

// The bordered list table and its header row; header_cells are whole <td>s.
void open_list(const ViewContext& view, std::string_view header_cells);

// A list of j_addr as the views show it: newest first, its total from the
// kept count of the view's kind or filter, a row each through `row`, then
// the end of the list table and the list footer, whose links are
// "admin_ctiy.asp?page=N" followed by the link keys in the order given (the
// view's filter keys and "action").
frame::ListDeclaration dictionary_list(std::string columns, db::Condition where, db::ListTotal total,
                                       frame::RowWriter row, std::vector<frame::LinkKey> link_keys);

// A row's delete link: the view's address with `keys`, then "dele=del"
// and the row's add_id; text is markup.
void write_delete_link(const ViewContext& view, std::vector<std::pair<std::string, std::string>> keys,
                       const db::RecordSet& row, std::string_view text);

}  // namespace lanteva::dictionaries
