#include "frame/list_kit.h"

#include "frame/list_pager.h"

namespace lanteva::frame {

ListShown show_list(db::Database& database, const ListDeclaration& list, long page, PastTheLast past) {
  ListShown shown{database.list_page(list.query, list.total, list.page_size, page), 0, page < 1 ? 1 : page};
  shown.total = shown.rows.record_count();
  const long pages = page_count(static_cast<std::int32_t>(shown.total), static_cast<std::int32_t>(list.page_size));
  if (past == PastTheLast::last_page && pages > 0 && shown.page > pages) {
    shown.page = pages;
    shown.rows = database.list_page(list.query, list.total, list.page_size, pages);
  }
  return shown;
}

ListShown show_list(db::Database& database, const ListDeclaration& list, long page, ShownPage shown_page) {
  ListShown shown = show_list(database, list, page);
  if (const long moved = shown_page(page, shown.total); moved != shown.page) {
    shown.page = moved;
    shown.rows = database.list_page(list.query, list.total, list.page_size, moved);
  }
  return shown;
}

}  // namespace lanteva::frame
