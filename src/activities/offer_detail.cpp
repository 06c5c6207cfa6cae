// The detail page "xbshow.asp": one small-class offer whole, in any review
// state; it changes nothing, not even the view count.
#include "activities/addresses.h"
#include "activities/markup.h"
#include "activities/row_statements.h"
#include "frame/alert.h"
#include "frame/ids.h"
#include "frame/page.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva {

namespace {

// Opens a centred outer table with one row and one cell and leaves all three open, along with the
// body. offer_tail closes them in turn, so setup::xbshow has to write both whatever comes between,
// be it the offer, an alert or nothing.
const char* const offer_head =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<style type=\"text/css\">\r\n"
    "<!--\r\n"
    "td {font-size: 12px; line-height: 20px;}\r\n"
    ".label {color: #333333; font-weight: bold;}\r\n"
    ".dot {color: #FF6600;}\r\n"
    ".badge {color: #FFFFFF; font-weight: bold;}\r\n"
    "-->\r\n"
    "</style>\r\n"
    "</head>\r\n"
    "<body background=\"images/bg.gif\">\r\n"
    "<p></p>\r\n"
    "<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
    "<tr><td width=\"585\" bgcolor=\"#FFFFFF\">\r\n";

const char* const offer_tail = "</td></tr>\r\n</table>\r\n</body>\r\n</html>\r\n";

// Writes two cells, 15% for the label and 35% for the value, so two calls fill a row of four
// columns: 15 + 35 + 15 + 35 = 100. The label goes in raw and so must be a literal of this file;
// the column's value goes through text().
void write_labelled(frame::Html& out, const char* label, const db::RecordSet& offer, const char* column) {
  out.raw("<td width=\"15%\"><span class=\"dot\">·</span><span class=\"label\">").raw(label)
      .raw("</span></td><td width=\"35%\">").text(offer[column]).raw("</td>");
}

void write_pair_row(frame::Html& out, const char* background, const db::RecordSet& offer, const char* label1,
                    const char* column1, const char* label2, const char* column2) {
  out.raw("<tr bgcolor=\"").raw(background).raw("\">");
  write_labelled(out, label1, offer, column1);
  write_labelled(out, label2, offer, column2);
  out.raw("</tr>\r\n");
}

// A row whose value spans the table, or all but the last cell when the row
// ends in `after`.
void write_arrow_row(frame::Html& out, const char* label, const Variant& value, std::string_view after = "") {
  // Each row must come to four columns. Without `after` that is the label plus a span of 3; with
  // it, the label plus a span of 2 plus the cell in `after`, which goes in raw and so has to be
  // one whole td element.
  out.raw("<tr><td><img src=\"../useim/jt.gif\"> <span class=\"label\">").raw(label)
      .raw("</span></td><td colspan=\"").raw(after.empty() ? "3" : "2").raw("\">").text(value).raw("</td>")
      .raw(after).raw("</tr>\r\n");
}

const char* const orange_bar = "<tr><td colspan=\"4\" height=\"10\" bgcolor=\"#FF9900\"></td></tr>\r\n";

// Expects the record set to stand on a row; the caller tests eof() first. Columns are read by name
// out of a SELECT *, so a column renamed in the table must be renamed here as well.
void write_offer_table(frame::Html& out, const db::RecordSet& offer) {
  out.raw("<table width=\"760\" border=\"0\" cellpadding=\"4\" cellspacing=\"1\">\r\n");
  out.raw("<tr><td colspan=\"4\" bgcolor=\"#FFE8EE\"><b><font color=\"#0000FF\">小班人气：</font></b>")
      .text(offer["hitsbn"]).raw("&nbsp;&nbsp;<b><font color=\"#FF0000\">有效期： </font></b>")
      .text(offer["ftime"]).raw("至").text(offer["yuxtime"]).raw("</td></tr>\r\n");
  out.raw(orange_bar);
  out.raw("<tr bgcolor=\"#F3F3F3\"><td width=\"15%\"><span class=\"dot\">·</span><span class=\"label\">小班特色："
          "</span></td><td colspan=\"3\">").text(offer["titel"]).raw("</td></tr>\r\n");
  // The two greys alternate because each call names its own, so a row put in or taken out means
  // swapping the colours of those below it.
  write_pair_row(out, "#EBEBEB", offer, "老师姓名：", "namezhen", "老师编号", "teid");
  write_pair_row(out, "#F3F3F3", offer, "老师身份：", "teshenfen", "老师级别：", "jiebi");
  write_pair_row(out, "#EBEBEB", offer, "班级人数：", "rensh", "学习费用：", "feiyong");
  write_pair_row(out, "#F3F3F3", offer, "开设课程：", "kuocheng", "所在地区：", "diqu");
  write_pair_row(out, "#EBEBEB", offer, "招生对象：", "dixiang", "上课时间：", "shtime");
  out.raw("<tr><td colspan=\"2\" background=\"Image/xbb.gif\" class=\"badge\">电话：").text(offer["j_tel"])
      .raw("</td><td colspan=\"2\" background=\"Image/xbb.gif\" class=\"badge\">QQ：").text(offer["j_qq"])
      .raw("</td></tr>\r\n");
  write_arrow_row(out, "教室地点", offer["jaddr"]);
  write_arrow_row(out, "交通线路", offer["xianlu"]);
  // A buffer of its own, not tied to the response: the button's cell has to be finished as a
  // string before write_arrow_row can set it behind the introduction's value.
  frame::Html back;
  back.raw("<td align=\"right\"><input type=\"button\" value=\"返 回\" onclick=\"location.href='")
      .href({activities::address::offer_list})
      .raw("'\"></td>");
  write_arrow_row(out, "课程介绍：", offer["kuojs"], back.str());
  out.raw(orange_bar);
  out.raw("</table>\r\n");
}

}  // namespace

void setup::xbshow() {
  frame::Page page = frame::open_page(*this);
  const auto offer_id = frame::parse_id(Trim(text_of(page.request.QueryString("id"))));

  frame::Html out(page.response);
  out.raw(offer_head);
  // An id that does not parse gets an alert, and the database is not asked. A well-formed id that
  // names no row writes nothing between head and tail, so the page comes out as an empty frame.
  if (!offer_id) {
    out.raw(frame::alert_back("小班编号不正确！"));
  } else {
    const db::RecordSet offer =
        activities::query_where(*page.database, "SELECT * FROM j_xiaoban", db::equal_to("x_id", Variant(*offer_id)));
    if (!offer.eof()) write_offer_table(out, offer);
  }
  out.raw(offer_tail);
}

}  // namespace lanteva
