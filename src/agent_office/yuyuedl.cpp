// The agent's area bookings "yuyuedl.asp": the two booking boxes narrowed
// to the city and district of the agent's row, and the delete of one of
// them. The area comes from the row, so the agent sees and deletes only
// what is its own.
#include "activities/booking_boxes.h"
#include "agent_office/sign_in.h"
#include "frame/html.h"
#include "platform/vb_text.h"

namespace lanteva {

void setup::yuyuedl() {
  frame::Page page = frame::open_page(*this);
  const std::optional<db::RecordSet> agent = agent_office::agent_sign_in_test(page);
  if (!agent) return;
  const activities::BookingBoxes boxes{
      .page_address = "yuyuedl.asp",
      .area = activities::BookingArea{text_of((*agent)["adqdl"]), text_of((*agent)["adqy"])},
      .picture_folder = "/vemo/admin_denglu/images/"};

  if (Trim(text_of(page.request.QueryString("del"))) == "delet") {
    activities::delete_booking(*page.database, boxes, page.request("id"));
  }
  page.response.Write("\r\n\r\n\r\n");
  page.response.Write(activities::booking_page_start(boxes));
  page.response.Write(
      activities::booking_boxes(*page.database, boxes, page.request("pageA"), page.request("pageB")));
  frame::Html(page.response).raw("</body>\r\n</html>\r\n");
}

}  // namespace lanteva
