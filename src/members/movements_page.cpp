// The account movements "use.asp" of one member, newest first, twenty to a
// page; read only. fs chooses the id column the first cell shows: 2 the
// teacher's, 1 the student's, the reverse of j_f_s.
#include "frame/html.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "members/member_lists.h"
#include "members/movement_counts.h"
#include "platform/db/database.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <string>
#include <string_view>

namespace lanteva {
namespace members {
namespace {

// One request's input, read once and used for the query, the heading, the first cell and the
// pager's links.
struct MovementsRequest {
  std::string member;  // xfid, as sent: a padded id matches nothing
  std::string shown_id;  // fs
  std::string name;    // j_name, trimmed
  std::int16_t page = 1;
};

MovementsRequest read_movements_request(const host::Request& request) {
  // Filled by position in the order of the fields. The first three are all strings, so a swapped
  // pair would still compile.
  return {text_of(request("xfid")), text_of(request("fs")), Trim(text_of(request("j_name"))),
          frame::requested_page(request("page"))};
}

std::string kind_cell(const Variant& leibie) {
  // An optional without a value equals neither 1 nor 2, so a leibie that is no number gives an
  // empty cell instead of an error.
  const std::optional<double> kind = TryCDbl(leibie);
  if (kind == 1) return "<font color=\"#CC0000\">消费</font>";
  if (kind == 2) return "<font color=\"#0000FF\">进帐</font>";
  return "";
}

void write_movement_row(frame::Html& out, const db::RecordSet& row, const MovementsRequest& request) {
  out.raw("<tr align=\"center\"><td>");
  // The choice compares text, so any fs other than exactly "2" or "1" leaves the first cell empty
  // while the row is still written.
  if (request.shown_id == "2") out.text(row["j_te_id"]);
  if (request.shown_id == "1") out.text(row["j_st_id"]);
  out.raw("</td><td>").text(row["use_time"]).raw("</td><td>").text(row["yush"]).raw("</td><td>");
  // kind_cell returns fixed markup and goes out raw; the stored values go through text.
  out.raw(kind_cell(row["leibie"])).raw("</td><td>").text(row["xf"]).raw("</td><td>").text(row["use"]);
  out.raw("</td><td>").text(row["zong"]).raw("</td></tr>\r\n");
}

void write_movements(host::Response& response, db::Database& database, const MovementsRequest& request) {
  // A member's movements on either side: each side's kept count, less the
  // rows naming the member on both; each side's rows over its own index.
  const Variant member(request.member);
  // Each side is kept as a condition of its own because the query needs them twice: joined by "or"
  // in where, and singly in either.
  const db::Condition as_teacher = db::equal_to("j_te_id", member);
  const db::Condition as_student = db::equal_to("j_st_id", member);
  // With 5 rows as teacher, 3 as student and 1 naming the member on both sides, the total is 5 + 3
  // - 1 = 7. The group of movements_by_both holds the member twice, once for each of its two
  // columns. The pager's links carry xfid, fs and j_name, so that the next page shows the same
  // member, id column and heading.
  const frame::ListDeclaration movements{
      .query = {.table = "j_xiaofei",
                .columns = "j_te_id, j_st_id, use_time, yush, leibie, xf, \"use\", zong",
                .where = as_teacher || as_student,
                .key = "xiaofei_id",
                .either = {as_teacher, as_student}},
      .total = {.kept = &movements_by_teacher,
                .group = {member},
                .more_groups = {},
                .blocks = &movements_by_teacher_in_blocks,
                .also = {{&movements_by_student, {member}, &movements_by_student_in_blocks}},
                .counted_twice = {{&movements_by_both, {member, member}, &movements_by_both_in_blocks}}},
      .page_size = list_page_size,
      .row = [&request](frame::Html& out, const db::RecordSet& row, const frame::ListShown&) {
        // The request is held by reference, which is enough because the list is written before
        // this function returns.
        write_movement_row(out, row, request);
      },
      .after_rows = "</table>\r\n<table width=\"100%\" border=\"0\"><tr><td align=\"center\">",
      .pager = frame::footer_pager(
          {.link_keys = {{"xfid", request.member}, {"fs", request.shown_id}, {"j_name", request.name}}})};

  frame::Html out(response);
  out.raw(
      "<html>\r\n<head>\r\n<title>无标题文档</title>\r\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
      "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n</head>\r\n<body>\r\n"
      "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"3\">\r\n"
      "<tr><td height=\"25\" align=\"center\" background=\"Image/lan1.gif\"><b>");
  // The heading shows the name the request sent; it is not looked up by the member's id.
  out.text(request.name);
  // The seven headings stand in the order of the cells that write_movement_row writes; change both
  // together.
  out.raw(
      "消费记录</b></td></tr>\r\n</table>\r\n"
      "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" bordercolor=\"#CCCCCC\">\r\n"
      "<tr align=\"center\"><td>会员id</td><td>时间</td><td>VIP时间</td><td>类型</td><td>消费</td>"
      "<td>消费金额</td><td>剩余金额</td></tr>\r\n");
  frame::write_list(out, database, movements, request.page);
  // Closes the cell, row and table that after_rows opened for the pager.
  out.raw("</td></tr></table>\r\n</body>\r\n</html>\r\n");
}

}  // namespace
}  // namespace members

void setup::use() {
  frame::Page page = frame::open_page(*this);
  db::Database& database = *page.database;
  // The request read here is a temporary that lives until write_movements returns, so the
  // references to it inside stay valid.
  members::write_movements(page.response, database, members::read_movements_request(page.request));
}

}  // namespace lanteva
