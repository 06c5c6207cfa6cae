// The booking page "yuyue.asp": every booking in the two boxes, and the
// delete of one. It writes no head of its own: a style block, then the body.
#include "activities/addresses.h"
#include "activities/booking_boxes.h"
#include "activities/markup.h"
#include "frame/page.h"
#include "platform/vb_text.h"

namespace lanteva {

void setup::yuyue() {
  frame::Page page = frame::open_page(*this);
  const activities::BookingBoxes boxes{.page_address = activities::address::bookings};

  if (Trim(text_of(page.request.QueryString("del"))) == "delet") {
    id = page.request("id");
    activities::delete_booking(*page.database, boxes, id);
  }
  frame::Html out(page.response);
  out.raw(activities::booking_page_start(boxes));
  out.raw(activities::booking_boxes(*page.database, boxes, page.request("pageA"), page.request("pageB")));
  out.raw(activities::page_tail);
}

}  // namespace lanteva
