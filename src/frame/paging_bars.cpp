// showpage and ShowListPage, the two paging bars of the interface; the
// lists write them through their pager styles (frame/pager_styles.h).
#include "frame/pager_styles.h"
#include "frame/setup.h"

namespace lanteva {

void setup::showpage(Variant& totalnumber, Variant& MaxPerPage, Variant& filename) {
  Response->Write(frame::showpage_bar(CLng(totalnumber), CLng(MaxPerPage), CLng(currentPage), text_of(filename)));
}

void setup::ShowListPage(Variant currentPage, Variant Pcount, Variant totalrec, Variant PageNum,
                         Variant strLink, Variant ListName) {
  Response->Write(frame::browser_pager_call(currentPage, Pcount, totalrec, PageNum, strLink, ListName));
}

}  // namespace lanteva
