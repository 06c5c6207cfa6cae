// The review list "xiaoban.asp": every small-class offer, newest first,
// twenty a page; approve, ban and delete the ticked ones. An action's alert
// stands ahead of the page, and the whole list follows it.
#include "activities/addresses.h"
#include "activities/kept_counts.h"
#include "activities/markup.h"
#include "activities/review_actions.h"
#include "activities/review_list.h"
#include "frame/page.h"

#include <string>

namespace lanteva {

namespace {

// With these names an approval becomes xz_open = 1 where x_id is the given id, a ban becomes
// xz_open = 0, and a delete goes by x_id alone.
constexpr activities::ReviewedTable offers{.table = "j_xiaoban", .key = "x_id", .flag = "xz_open"};

// No `missing` text is given, so approving or banning an id that has no row still answers with the
// success alert.
constexpr activities::ReviewAlerts offer_alerts{
    .list = activities::address::offer_list,
    .deleted = "删除成功！",
    .approved = "审核通过！成功！",
    .banned = "禁止成功！",
};

// The row names go unused, since an offer's row holds all that is shown. The cells must add up to
// the list's 7 columns: id, title with state, introduction, detail button, poster, time and tick
// box.
void write_offer_row(frame::Html& out, const activities::RowNames&, const db::RecordSet& offer) {
  using activities::trimmed;
  const std::string id = text_of(offer["x_id"]);
  const frame::Link detail{activities::address::offer_detail, {{"id", id}}};
  out.raw("<tr align=\"center\"><td>");
  activities::write_link(out, detail, id).raw("</td><td>");
  // Cut first, trimmed after: a title stored as two blanks and "abcd" gives the link "ab", not
  // "abcd". The cell stays open here, because write_review_cells adds the review state to it and
  // closes it.
  activities::write_link(out, {activities::address::offer_edit, {{"id", id}, {"action", "edit"}}},
                         Trim(Left(text_of(offer["titel"]), 4)));
  activities::write_review_cells(out, " | ", offer["xz_open"], id, trimmed(offer["kuojs"]));
  out.raw("<td><input type=\"button\" value=\"详 细\" onclick=\"location.href='").href(detail).raw("'\"></td>");
  out.raw("<td>").text(trimmed(offer["j_name"])).raw("</td><td>").text(offer["ftime"]).raw("</td>");
  activities::write_tick_box(out, id);
}

// The heading spans 1 + 1 + 2 + 1 + 1 + 1 = 7 columns, which .columns repeats for the delete row
// below the list. A new cell changes the heading, the row writer and this number together.
const activities::ReviewList offer_list{
    .address = activities::address::offer_list,
    .rows = {.query = {"j_xiaoban", "x_id, titel, xz_open, kuojs, j_name, ftime", {}, "x_id", {}, db::TimeOrder{"ftime"}},
             .total = {.kept = &activities::offers_count,
                       .group = {},
                       .more_groups = {},
                       .blocks = &activities::offers_by_time},
             .page_size = activities::review_page_size},
    .write_title = [](frame::Html& out) { out.raw("<span class=\"STYLE1\">  小班管理 </span>"); },
    .heading = "<tr align=\"center\"><td>查看信息</td><td>标题</td><td colspan=\"2\">课程介绍：</td>"
               "<td>发表者</td><td> 发布时间</td><td>选 择</td></tr>\r\n",
    .columns = 7,
    .write_row = write_offer_row,
    .requested_page = activities::requested_review_page,
    .empty = "<p align='center' class='contents'> 还没小班信息哦！</p>\r\n",
    .after_frame = "<br>\r\n",
};

}  // namespace

void setup::xiaoban() {
  frame::Page page = frame::open_page(*this);
  const auto action = activities::review_action(page.request.QueryString("action"));
  // The action runs before the list is read, so the rows and totals below the alert already show
  // its effect.
  page.response.Write(activities::run_review_action(*page.database, offers, offer_alerts, action, GGG("selectdel"),
                                                    Variant(Trim(text_of(page.request.QueryString("id"))))));
  activities::write_review_list(*this, page, offer_list);
}

}  // namespace lanteva
