// The dictionary page "admin_ctiy.asp": the twelve lookup lists of j_addr,
// one view at a time. The delete and the add run before anything is
// written, so the add's alert stands ahead of the page.
#include "dictionaries/dictionary_frame.h"
#include "dictionaries/dictionary_request.h"
#include "dictionaries/entry_actions.h"
#include "frame/page.h"

namespace lanteva {

void setup::admin_city() {
  frame::Page page = frame::open_page(*this);
  dictionaries::DictionaryRequest request = dictionaries::read_dictionary_request(page.request);
  request.entry.category = ChkNum(request.entry.text("fenlei"));

  if (request.asks_delete()) dictionaries::delete_entry(*page.database, request.add_id);
  if (request.asks_add()) page.response.Write(dictionaries::add_entry(*page.database, request.entry));

  dictionaries::write_frame_head(page.response);
  dictionaries::write_chosen_view(page.response, *page.database, request);
  dictionaries::write_frame_tail(page.response);
}

}  // namespace lanteva
