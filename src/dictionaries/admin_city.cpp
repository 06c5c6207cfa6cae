// The dictionary page "admin_ctiy.asp": the twelve lookup lists of j_addr,
// one view at a time. The delete and the add run before anything is
// written, so the add's alert stands ahead of the page.
#include "dictionaries/dictionary_frame.h"
#include "dictionaries/dictionary_request.h"
#include "dictionaries/entry_actions.h"
#include "frame/setup.h"

namespace lanteva {

void setup::admin_city() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));

  dictionaries::DictionaryRequest request = dictionaries::read_dictionary_request(*Request);
  request.entry.category = ChkNum(request.entry.text("fenlei"));

  if (request.asks_delete()) dictionaries::delete_entry(*database, request.add_id);
  if (request.asks_add()) Response->Write(dictionaries::add_entry(*database, request.entry));

  dictionaries::write_frame_head(*Response);
  dictionaries::write_chosen_view(*Response, *database, request);
  dictionaries::write_frame_tail(*Response);
}

}  // namespace lanteva
