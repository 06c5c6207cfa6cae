// The two booking boxes side by side: bookings sent by teachers ("教员信箱")
// and by students ("学员信箱"), each paged on its own key, with a delete link
// per booking. The head office's booking page shows every booking; the
// agent's area page shows those of one city and district.
#pragma once

#include "platform/db/database.h"
#include "platform/variant.h"

#include <optional>
#include <string>

namespace lanteva::activities {

// The bookings of one agent's area: chshi and chqy equal these, exactly.
struct BookingArea {
  std::string city;
  std::string district;
};

struct BookingBoxes {
  std::string page_address;  // the page the delete links lead to: "yuyue.asp"
  std::optional<BookingArea> area{};
  // Where the frame's pictures lie: beside the staff pages, or named from
  // the site root by a page of another folder.
  std::string picture_folder = "images/";
};

// The pages' style block, the end of the head and the body's opening tag,
// its background among the frame's pictures.
std::string booking_page_start(const BookingBoxes& boxes);

// Deletes the booking whose mail_id the id names, within the area when one is
// set. An id that names none deletes nothing, silently.
void delete_booking(db::Database& database, const BookingBoxes& boxes, const Variant& id);

// The frame with its title, the box headings and both boxes with their
// footers, for the request values of "pageA" and "pageB".
std::string booking_boxes(db::Database& database, const BookingBoxes& boxes, const Variant& page_a,
                          const Variant& page_b);

}  // namespace lanteva::activities
