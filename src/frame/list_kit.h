// A back-office list declared once: the rows it reads (table, columns,
// filter from the request, key and order), where its total comes from (a
// kept count, or a count of the filter where no kept count can hold it) and
// its page size. The kit reads the page through Database::list_page, so the
// total costs one keyed read and deep pages read their keys first.
//
//   const frame::ListDeclaration agents{
//       .query = {"j_admin", "id, adname", db::equal_to("dj", Variant("yes")), "id"},
//       .total = {&agents_count, {}},
//       .page_size = 20};
//   const frame::ListShown shown = frame::show_list(database, agents, request.page);
#pragma once

#include "platform/db/list_page.h"

namespace lanteva::frame {

struct ListDeclaration {
  db::ListQuery query;
  db::ListTotal total = {};
  long page_size = 20;
};

// What a request past the last page shows: no rows (the pagers still link
// back), or the last page, as the lists that keep their place after a
// deletion do.
enum class PastTheLast { no_rows, last_page };

struct ListShown {
  db::RecordSet rows;
  long total = 0;  // rows of the whole list
  long page = 1;   // the page the rows are of
};

ListShown show_list(db::Database& database, const ListDeclaration& list, long page,
                    PastTheLast past = PastTheLast::no_rows);

// A list's own rule for the page it shows when `asked` is out of its range,
// given the list's total.
using ShownPage = long (*)(long asked, long total);

ListShown show_list(db::Database& database, const ListDeclaration& list, long page, ShownPage shown_page);

}  // namespace lanteva::frame
