#include "activities/booking_boxes.h"

#include "activities/addresses.h"
#include "activities/markup.h"
#include "activities/record_ids.h"
#include "frame/list_pager.h"

#include <cstdint>

namespace lanteva::activities {

namespace {

constexpr std::int32_t box_size = 20;

// One box: whose bookings, and how its columns read them.
struct BoxKind {
  const char* count_sql;
  const char* rows_sql;
  const char* count_in_area_sql;
  const char* rows_in_area_sql;
  const char* page_key;
  const char* heading;
  const char* sender_column;
  const char* sender_record;
  const char* receiver_column;
  const char* receiver_record;
};

constexpr BoxKind teachers_box{
    "SELECT COUNT(*) FROM j_mail WHERE teacher_from <> 0",
    "SELECT mail_id, teacher_from, student_receive, agree, sendtime FROM j_mail WHERE teacher_from <> 0 "
    "ORDER BY mail_id DESC LIMIT ? OFFSET ?",
    "SELECT COUNT(*) FROM j_mail WHERE teacher_from <> 0 AND chshi = ? AND chqy = ?",
    "SELECT mail_id, teacher_from, student_receive, agree, sendtime FROM j_mail WHERE teacher_from <> 0 "
    "AND chshi = ? AND chqy = ? ORDER BY mail_id DESC LIMIT ? OFFSET ?",
    "pageA",
    "<tr bgcolor=\"#E0E0E0\" align=\"center\"><td width=\"14%\"><span class=\"STYLE6\">教员ID</span></td>"
    "<td width=\"13%\"><span class=\"STYLE7\">学员ID</span></td><td width=\"29%\">学员反应</td>"
    "<td width=\"36%\">发出时间</td><td width=\"8%\">管理</td></tr>\r\n",
    "teacher_from", address::teacher_record,
    "student_receive", address::student_record,
};

constexpr BoxKind students_box{
    "SELECT COUNT(*) FROM j_mail WHERE student_from <> 0",
    "SELECT mail_id, student_from, teacher_receive, agree, sendtime FROM j_mail WHERE student_from <> 0 "
    "ORDER BY mail_id DESC LIMIT ? OFFSET ?",
    "SELECT COUNT(*) FROM j_mail WHERE student_from <> 0 AND chshi = ? AND chqy = ?",
    "SELECT mail_id, student_from, teacher_receive, agree, sendtime FROM j_mail WHERE student_from <> 0 "
    "AND chshi = ? AND chqy = ? ORDER BY mail_id DESC LIMIT ? OFFSET ?",
    "pageB",
    "<tr bgcolor=\"#E0E0E0\" align=\"center\"><td width=\"14%\"><span class=\"STYLE7\">学员ID</span></td>"
    "<td width=\"16%\"><span class=\"STYLE6\">教员ID</span></td><td width=\"28%\">教员反应</td>"
    "<td width=\"34%\">发出时间</td><td width=\"8%\">管理</td></tr>\r\n",
    "student_from", address::student_record,
    "teacher_receive", address::teacher_record,
};

// The words of a booking's answer, compared as a number.
const char* answer_words(const Variant& agree) {
  if (agree.is_empty() || agree.is_null()) return "";
  const auto answer = TryCLng(agree);
  if (!answer) return "";
  switch (*answer) {
    case 0: return "等待审核";
    case 1: return "同意";
    case 2: return "已经拒绝";
    default: return "";
  }
}

std::string member_link(const char* record, const Variant& member) {
  const std::string member_id = text(member);
  return "<a href=\"" + std::string(record) + "?id=" + member_id + "\">" + member_id + "</a>";
}

std::string box(db::Database& database, const BookingBoxes& boxes, const BoxKind& kind, const Variant& page_value) {
  const std::int32_t page = frame::requested_page(page_value);
  const Variant limit(box_size), offset(static_cast<std::int32_t>(box_size * (page - 1)));
  const bool in_area = boxes.area.has_value();
  const db::Params area = in_area ? db::Params{Variant(boxes.area->city), Variant(boxes.area->district)} : db::Params{};
  db::Params row_params = area;
  row_params.push_back(limit);
  row_params.push_back(offset);

  const std::int32_t total = CLng(database.scalar(in_area ? kind.count_in_area_sql : kind.count_sql, area));
  db::RecordSet rows = database.query(in_area ? kind.rows_in_area_sql : kind.rows_sql, row_params);

  std::string out = "<table width=\"100%\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\" bordercolor=\"#CCCCCC\">\r\n";
  out += kind.heading;
  for (; !rows.eof(); rows.move_next()) {
    out += "<tr height=\"22\" align=\"center\"><td>" + member_link(kind.sender_record, rows[kind.sender_column]) +
           "</td><td>" + member_link(kind.receiver_record, rows[kind.receiver_column]) + "</td><td>" +
           answer_words(rows["agree"]) + "</td><td>" + text(rows["sendtime"]) + "</td><td><a href=\"" +
           boxes.page_address + "?del=delet&amp;id=" + text(rows["mail_id"]) + "\">删除</a></td></tr>\r\n";
  }
  out += "</table>\r\n";
  const frame::ListPager pager{.address = "", .page_key = kind.page_key, .page_size = box_size, .window = 4};
  out += "<table width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
         "<tr><td background=\"Image/forumHeaderBackground.gif\" bgcolor=\"#0099CC\"><font color=\"#FFFFFF\">" +
         pager.footer(total, page) + "</font></td></tr>\r\n</table>\r\n";
  return out;
}

}  // namespace

void delete_booking(db::Database& database, const BookingBoxes& boxes, const Variant& id) {
  const auto mail_id = parse_record_id(text_of(id));
  if (!mail_id) return;
  if (boxes.area) {
    database.execute("DELETE FROM j_mail WHERE mail_id = ? AND chshi = ? AND chqy = ?",
                     {Variant(*mail_id), Variant(boxes.area->city), Variant(boxes.area->district)});
  } else {
    database.execute("DELETE FROM j_mail WHERE mail_id = ?", {Variant(*mail_id)});
  }
}

std::string booking_page_start(const BookingBoxes& boxes) {
  return "<style type=\"text/css\">\r\n"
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
         "<body background=\"" + boxes.picture_folder + "bg.gif\">\r\n";
}

std::string booking_boxes(db::Database& database, const BookingBoxes& boxes, const Variant& page_a,
                          const Variant& page_b) {
  const std::string& pictures = boxes.picture_folder;
  return "<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
         "<tr><td colspan=\"2\" height=\"26\" align=\"center\" background=\"" + pictures + "bg1.gif\">"
         "<span class=\"STYLE5\">会 员 预 约 管 理</span></td></tr>\r\n"
         "<tr><td width=\"381\" height=\"35\" align=\"center\" background=\"" + pictures + "lydown.gif\">"
         "<span class=\"STYLE6\">教员信箱</span></td>"
         "<td width=\"379\" height=\"35\" align=\"center\" background=\"" + pictures + "lydown.gif\">"
         "<span class=\"STYLE7\">学员信箱</span></td></tr>\r\n"
         "<tr><td valign=\"top\" height=\"131\">\r\n" +
         box(database, boxes, teachers_box, page_a) + "</td>\r\n<td valign=\"top\">\r\n" +
         box(database, boxes, students_box, page_b) + "</td></tr>\r\n</table>\r\n";
}

}  // namespace lanteva::activities
