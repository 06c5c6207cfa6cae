// The booking page "yuyue.asp": every booking in the two boxes, and the
// delete of one. It writes no head of its own: a style block, then the body.
#include "activities/addresses.h"
#include "activities/booking_boxes.h"
#include "frame/setup.h"
#include "platform/db/database.h"
#include "platform/vb_text.h"

namespace lanteva {

namespace {

const char* const booking_style =
    "<style type=\"text/css\">\r\n"
    "<!--\r\n"
    "a:link, a:visited, a:active {color: #000000; text-decoration: none;}\r\n"
    "a:hover {color: #009900; text-decoration: none;}\r\n"
    "body, td, p, input {font-family: \"宋体\", Arial; font-size: 9pt; color: #000000;}\r\n"
    "body {margin-top: 0px; margin-bottom: 0px;}\r\n"
    ".STYLE5 {color: #FFFFFF; font-size: 14pt; font-weight: bold;}\r\n"
    ".STYLE6 {color: #0000FF}\r\n"
    ".STYLE7 {color: #FF0000}\r\n"
    "-->\r\n"
    "</style>\r\n"
    "</head>\r\n"
    "<body background=\"images/bg.gif\">\r\n";

}  // namespace

void setup::yuyue() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));
  const activities::BookingBoxes boxes{.page_address = activities::address::bookings};

  if (Trim(text_of(Request->QueryString("del"))) == "delet") {
    id = (*Request)("id");
    activities::delete_booking(*database, boxes, id);
  }
  Response->Write(booking_style);
  Response->Write(activities::booking_boxes(*database, boxes, (*Request)("pageA"), (*Request)("pageB")));
  Response->Write("</body>\r\n</html>\r\n");
}

}  // namespace lanteva
