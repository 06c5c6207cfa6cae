// The detail page "xbshow.asp": one small-class offer whole, in any review
// state; it changes nothing, not even the view count.
#include "activities/addresses.h"
#include "activities/markup.h"
#include "activities/record_ids.h"
#include "frame/alert.h"
#include "frame/setup.h"
#include "platform/db/database.h"

#include <string>

namespace lanteva {

namespace {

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

std::string labelled(const char* label, const db::RecordSet& offer, const char* column) {
  return "<td width=\"15%\"><span class=\"dot\">·</span><span class=\"label\">" + std::string(label) +
         "</span></td><td width=\"35%\">" + activities::text(offer[column]) + "</td>";
}

std::string pair_row(const char* background, const db::RecordSet& offer, const char* label1, const char* column1,
                     const char* label2, const char* column2) {
  return "<tr bgcolor=\"" + std::string(background) + "\">" + labelled(label1, offer, column1) +
         labelled(label2, offer, column2) + "</tr>\r\n";
}

std::string arrow_row(const char* label, const std::string& value, const std::string& after = "") {
  return "<tr><td><img src=\"../useim/jt.gif\"> <span class=\"label\">" + std::string(label) +
         "</span></td><td colspan=\"" + (after.empty() ? "3" : "2") + "\">" + value + "</td>" + after + "</tr>\r\n";
}

const char* const orange_bar = "<tr><td colspan=\"4\" height=\"10\" bgcolor=\"#FF9900\"></td></tr>\r\n";

std::string offer_table(const db::RecordSet& offer) {
  using activities::text;
  std::string out = "<table width=\"760\" border=\"0\" cellpadding=\"4\" cellspacing=\"1\">\r\n";
  out += "<tr><td colspan=\"4\" bgcolor=\"#FFE8EE\"><b><font color=\"#0000FF\">小班人气：</font></b>" +
         text(offer["hitsbn"]) + "&nbsp;&nbsp;<b><font color=\"#FF0000\">有效期： </font></b>" +
         text(offer["ftime"]) + "至" + text(offer["yuxtime"]) + "</td></tr>\r\n";
  out += orange_bar;
  out += "<tr bgcolor=\"#F3F3F3\"><td width=\"15%\"><span class=\"dot\">·</span><span class=\"label\">小班特色："
         "</span></td><td colspan=\"3\">" + text(offer["titel"]) + "</td></tr>\r\n";
  out += pair_row("#EBEBEB", offer, "老师姓名：", "namezhen", "老师编号", "teid");
  out += pair_row("#F3F3F3", offer, "老师身份：", "teshenfen", "老师级别：", "jiebi");
  out += pair_row("#EBEBEB", offer, "班级人数：", "rensh", "学习费用：", "feiyong");
  out += pair_row("#F3F3F3", offer, "开设课程：", "kuocheng", "所在地区：", "diqu");
  out += pair_row("#EBEBEB", offer, "招生对象：", "dixiang", "上课时间：", "shtime");
  out += "<tr><td colspan=\"2\" background=\"Image/xbb.gif\" class=\"badge\">电话：" + text(offer["j_tel"]) +
         "</td><td colspan=\"2\" background=\"Image/xbb.gif\" class=\"badge\">QQ：" + text(offer["j_qq"]) +
         "</td></tr>\r\n";
  out += arrow_row("教室地点", text(offer["jaddr"]));
  out += arrow_row("交通线路", text(offer["xianlu"]));
  out += arrow_row("课程介绍：", text(offer["kuojs"]),
                   "<td align=\"right\"><input type=\"button\" value=\"返 回\" onclick=\"location.href='" +
                       std::string(activities::address::offer_list) + "'\"></td>");
  out += orange_bar;
  out += "</table>\r\n";
  return out;
}

}  // namespace

void setup::xbshow() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));
  const auto offer_id = activities::parse_record_id(text_of(Request->QueryString("id")));

  Response->Write(offer_head);
  if (!offer_id) {
    Response->Write(frame::alert_back("小班编号不正确！"));
  } else {
    const db::RecordSet offer = database->query("SELECT * FROM j_xiaoban WHERE x_id = ?", {Variant(*offer_id)});
    if (!offer.eof()) Response->Write(offer_table(offer));
  }
  Response->Write(offer_tail);
}

}  // namespace lanteva
