// What the views of the dictionary page share: the request they serve and
// the parts of the layout every view writes (the view's table, the list
// paged twenty to a page, the delete link, the footer).
#pragma once

#include "dictionaries/dictionary_request.h"
#include "frame/list_pager.h"
#include "platform/db/database.h"
#include "platform/host/response.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva::dictionaries {

struct ViewContext {
  host::Response& response;
  db::Database& database;
  const DictionaryRequest& request;
  std::string_view action;  // the view's own key, as the menu names it

  void write(std::string_view text) const { response.Write(text); }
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

// The view's own address: "admin_ctiy.asp?action=" and its key.
std::string view_address(const ViewContext& view);

// The full-width table that holds add block, list and footer.
void open_view(const ViewContext& view);
void close_view(const ViewContext& view);

// The bordered list table and its header row; header_cells are whole <td>s.
void open_list(const ViewContext& view, std::string_view header_cells);
void close_list(const ViewContext& view);

// The current page of a list statement (ordered by add_id, newest first),
// with the count of the whole list.
db::RecordSet read_list_page(const ViewContext& view, std::string_view select_sql,
                             const db::Params& params = {});

// A row's delete link: address_prefix ends in "&dele=del&add_id=" (its
// values already percent-encoded); text is markup.
std::string delete_link(std::string_view address_prefix, const db::RecordSet& row,
                        std::string_view text);

// The list footer; its links are "admin_ctiy.asp?page=N" followed by the
// link keys in the order given (the view's filter keys and "action").
void write_list_footer(const ViewContext& view, const db::RecordSet& list,
                       std::vector<frame::LinkKey> link_keys);

// A stored or requested value as page text or attribute value.
std::string page_text(const Variant& value);
// A value inside an address: percent-encoded in GBK.
std::string address_value(std::string_view value);

}  // namespace lanteva::dictionaries
