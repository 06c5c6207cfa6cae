// The booking page "yuyue.asp": every booking in the two boxes, and the
// delete of one. It writes no head of its own: a style block, then the body.
#include "activities/addresses.h"
#include "activities/booking_boxes.h"
#include "frame/setup.h"
#include "platform/db/database.h"
#include "platform/vb_text.h"

namespace lanteva {

void setup::yuyue() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));
  const activities::BookingBoxes boxes{.page_address = activities::address::bookings};

  if (Trim(text_of(Request->QueryString("del"))) == "delet") {
    id = (*Request)("id");
    activities::delete_booking(*database, boxes, id);
  }
  Response->Write(activities::booking_page_start(boxes));
  Response->Write(activities::booking_boxes(*database, boxes, (*Request)("pageA"), (*Request)("pageB")));
  Response->Write("</body>\r\n</html>\r\n");
}

}  // namespace lanteva
