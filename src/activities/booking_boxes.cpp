/*
 * Builds two paged lists over the one table j_mail and deletes single rows from it. What differs
 * between the boxes sits in two BoxKind constants; box_list turns a kind into a list declaration,
 * booking_boxes has both lists read in one call, and write_box writes each from its declaration
 * and the rows read for it. The optional area narrows the rows, the totals and the delete alike,
 * so these three must change together. The style classes the boxes use are defined in
 * booking_page_start, which has to be written before them.
 */
#include "activities/booking_boxes.h"

#include "activities/addresses.h"
#include "activities/kept_counts.h"
#include "activities/markup.h"
#include "activities/row_statements.h"
#include "frame/ids.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "frame/pager_styles.h"
#include "platform/vb_text.h"

#include <cstdint>
#include <vector>

namespace lanteva::activities {

namespace {

constexpr std::int32_t box_size = 20;

// One box: whose bookings, and how its columns read them.
struct BoxKind {
  // Used twice: quoted in the SELECT, and as plain text to read the same column from the row.
  db::SqlName sender_column;
  db::SqlLiteral sent;  // the rows whose sender_column names somebody
  const char* sender_record;
  db::SqlName receiver_column;
  const char* receiver_record;
  const char* page_key;
  const char* heading;
  // Four counts, of which box_list uses two: the everywhere pair without an area, the by_area pair
  // with one. They have to count the rows that the sent condition and the area let through, or the
  // pager's total would not fit the list.
  const db::KeptCount& everywhere;
  const db::KeptCount& by_area;
  const db::KeptCount& everywhere_in_blocks;
  const db::KeptCount& by_area_in_blocks;
};

// The heading's five cells follow the order in which box_list writes a row: sender, receiver,
// answer, time, delete link.
const BoxKind teachers_box{
    "teacher_from", "teacher_from <> 0", address::teacher_record, "student_receive", address::student_record, "pageA",
    "<tr bgcolor=\"#E0E0E0\" align=\"center\"><td width=\"14%\"><span class=\"STYLE6\">教员ID</span></td>"
    "<td width=\"13%\"><span class=\"STYLE7\">学员ID</span></td><td width=\"29%\">学员反应</td>"
    "<td width=\"36%\">发出时间</td><td width=\"8%\">管理</td></tr>\r\n",
    bookings_from_teachers,
    bookings_from_teachers_by_area,
    bookings_from_teachers_in_blocks,
    bookings_from_teachers_by_area_in_blocks,
};

// The mirror of teachers_box, with sender and receiver exchanged. Its page key must differ from
// the other box's, or one request value would turn the pages of both.
const BoxKind students_box{
    "student_from", "student_from <> 0", address::student_record, "teacher_receive", address::teacher_record, "pageB",
    "<tr bgcolor=\"#E0E0E0\" align=\"center\"><td width=\"14%\"><span class=\"STYLE7\">学员ID</span></td>"
    "<td width=\"16%\"><span class=\"STYLE6\">教员ID</span></td><td width=\"28%\">教员反应</td>"
    "<td width=\"34%\">发出时间</td><td width=\"8%\">管理</td></tr>\r\n",
    bookings_from_students,
    bookings_from_students_by_area,
    bookings_from_students_in_blocks,
    bookings_from_students_by_area_in_blocks,
};

// Every booking, or those of the area when one is set.
db::Condition in_area(const BookingBoxes& boxes) {
  // Without an area there is nothing to compare, so what the caller joins with this condition
  // decides alone.
  if (!boxes.area) return db::all_equal({});
  return db::all_equal({{"chshi", Variant(boxes.area->city)}, {"chqy", Variant(boxes.area->district)}});
}

// The words of a booking's answer, compared as a number.
const char* answer_words(const Variant& agree) {
  // An unset answer leaves the cell empty. It is sorted out before the conversion because 0 has a
  // meaning of its own here: a booking still waiting.
  if (agree.is_empty() || agree.is_null()) return "";
  const auto answer = TryCLng(agree);
  // Text that is no number leaves the cell empty too, as does a number without words: "1" gives
  // 同意, "3" gives nothing.
  if (!answer) return "";
  switch (*answer) {
    case 0: return "等待审核";
    case 1: return "同意";
    case 2: return "已经拒绝";
    default: return "";
  }
}

void write_member(frame::Html& out, const char* record, const Variant& member) {
  out.raw("<td>");
  write_link(out, record_link(record, member), text_of(member)).raw("</td>");
}

// The row function keeps references to boxes and kind, so the declaration must not outlive either.
// The kinds are constants of this file; boxes belongs to the caller.
frame::ListDeclaration box_list(const BookingBoxes& boxes, const BoxKind& kind) {
  frame::ListDeclaration bookings{
      .query = {"j_mail",
                "mail_id, " + kind.sender_column.quoted() + ", " + kind.receiver_column.quoted() + ", agree, sendtime",
                db::Condition(kind.sent) && in_area(boxes), "mail_id"},
      .total = {.kept = &kind.everywhere, .group = {}, .more_groups = {}, .blocks = &kind.everywhere_in_blocks},
      .page_size = box_size,
      .row = [&boxes, &kind](frame::Html& out, const db::RecordSet& row, const frame::ListShown&) {
        out.raw("<tr height=\"22\" align=\"center\">");
        // The sender comes first in both boxes, so the first cell links to a teacher in one and to
        // a student in the other.
        write_member(out, kind.sender_record, row[kind.sender_column.text()]);
        write_member(out, kind.receiver_record, row[kind.receiver_column.text()]);
        out.raw("<td>").raw(answer_words(row["agree"])).raw("</td><td>").text(row["sendtime"]).raw("</td><td>");
        // The value "delet" is spelled as yuyue() compares it; a change on one side alone would
        // leave the link without effect.
        write_link(out, {boxes.page_address, {{"del", "delet"}, {"id", text_of(row["mail_id"])}}}, "删除")
            .raw("</td></tr>\r\n");
      },
      .after_rows = "</table>\r\n<table width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
                    "<tr><td background=\"Image/forumHeaderBackground.gif\" bgcolor=\"#0099CC\"><font color=\"#FFFFFF\">",
      .pager = frame::footer_pager({.address = "", .page_key = kind.page_key, .window = 4})};
  // With an area the total has to be that of the area, since the query is narrowed by in_area; the
  // group names it by city, then district.
  if (boxes.area) {
    bookings.total = {.kept = &kind.by_area,
                      .group = {Variant(boxes.area->city), Variant(boxes.area->district)},
                      .more_groups = {},
                      .blocks = &kind.by_area_in_blocks};
  }
  return bookings;
}

void write_box(frame::Html& out, const BoxKind& kind, const frame::ListDeclaration& bookings,
               const frame::ListShown& shown) {
  out.raw("<table width=\"100%\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\" bordercolor=\"#CCCCCC\">\r\n");
  out.raw(kind.heading);
  frame::write_shown(out, bookings, shown);
  // Closes the footer table that the declaration's after_rows opened after ending the table of
  // rows, so the two pieces of markup must be changed together.
  out.raw("</font></td></tr>\r\n</table>\r\n");
}

}  // namespace

void delete_booking(db::Database& database, const BookingBoxes& boxes, const Variant& id) {
  const auto mail_id = frame::parse_id(Trim(text_of(id)));
  // An id that does not parse ends here, before a statement is built.
  if (!mail_id) return;
  // The area is part of the condition, so the id of a booking in another area matches no row and
  // nothing is deleted.
  db::delete_rows(database, "j_mail", db::equal_to("mail_id", Variant(*mail_id)) && in_area(boxes));
}

std::string booking_page_start(const BookingBoxes& boxes) {
  // Starts inside a head that is still open: the style block comes first, then the head is closed
  // and the body opened.
  frame::Html out;
  out.raw("<style type=\"text/css\">\r\n"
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
          "<body background=\"")
      .raw(boxes.picture_folder)
      .raw("bg.gif\">\r\n");
  return out.str();
}

std::string booking_boxes(db::Database& database, const BookingBoxes& boxes, const Variant& page_a,
                          const Variant& page_b) {
  const std::string& pictures = boxes.picture_folder;
  frame::Html out;
  out.raw("<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
          "<tr><td colspan=\"2\" height=\"26\" align=\"center\" background=\"")
      .raw(pictures)
      .raw("bg1.gif\"><span class=\"STYLE5\">会 员 预 约 管 理</span></td></tr>\r\n"
           "<tr><td width=\"381\" height=\"35\" align=\"center\" background=\"")
      .raw(pictures)
      .raw("lydown.gif\"><span class=\"STYLE6\">教员信箱</span></td>"
           "<td width=\"379\" height=\"35\" align=\"center\" background=\"")
      .raw(pictures)
      .raw("lydown.gif\"><span class=\"STYLE7\">学员信箱</span></td></tr>\r\n"
           "<tr><td valign=\"top\" height=\"131\">\r\n");
  // Both boxes read together: one round trip on PostgreSQL.
  const frame::ListDeclaration from_teachers = box_list(boxes, teachers_box);
  const frame::ListDeclaration from_students = box_list(boxes, students_box);
  const std::vector<frame::ListShown> shown = frame::show_lists(
      database, {{from_teachers, frame::requested_page(page_a)}, {from_students, frame::requested_page(page_b)}});
  // The results come in the order the lists were passed, so 0 is the teachers' box and 1 the
  // students'. Each must be written with the declaration it was read by.
  write_box(out, teachers_box, from_teachers, shown.at(0));
  out.raw("</td>\r\n<td valign=\"top\">\r\n");
  write_box(out, students_box, from_students, shown.at(1));
  out.raw("</td></tr>\r\n</table>\r\n");
  return out.str();
}

}  // namespace lanteva::activities
