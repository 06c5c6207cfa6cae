// The handlers of the collection page "admin_caijie.asp": each works on the
// page and its shared state and calls the others directly. The members of
// the interface of the same names are their edges (at_edge), for the
// dispatch by name.
#pragma once

#include "collection/collection_state.h"
#include "platform/host/response.h"
#include "platform/variant.h"

namespace lanteva::collection {

// admin_caijie: the request's keys read into the state, the head and the
// menu, the view the action names, the closing.
void admin_caijie(CollectionPage& page);
// ShowCollection: the one handler the state's action names; else the list.
void show_collection(CollectionPage& page);
// showmain: the item list.
void show_main(CollectionPage& page);

// The wizard. collection_item is the first step in mode "add" or "edit".
void collection_item(CollectionPage& page, const Variant& mode);
void item_step2(CollectionPage& page);
void item_step3(CollectionPage& page);
void item_step4(CollectionPage& page);
void item_step5(CollectionPage& page);
// addEdit: in edit mode, the links to the five steps of the item in hand.
void add_edit(host::Response& response, const CollectionState& state);

// The run: caijie starts it over the items of "emID", begin_collection is
// one item's list stage, date_item picks the next item, data_collection
// stores the current item's next article through save_news_data. Their
// last words are not flushed: they go with the reply's end in one send (the
// members called by name flush them).
void caijie(CollectionPage& page);
void begin_collection(CollectionPage& page);
void date_item(CollectionPage& page);
void data_collection(CollectionPage& page);
void save_news_data(CollectionPage& page, const Variant& url);

// The item actions "del", "save" and "copy".
void delete_item(CollectionPage& page);
void save_item(CollectionPage& page);
void copy_new_item(CollectionPage& page);

}  // namespace lanteva::collection
