// The review list "sh_xhzx.asp": every consultation, newest first, twenty a
// page; approve, ban and delete the ticked ones. Deleting a consultation
// leaves its replies.
#include "activities/addresses.h"
#include "activities/kept_counts.h"
#include "activities/markup.h"
#include "activities/review_actions.h"
#include "activities/review_list.h"
#include "frame/page.h"

#include <string>

namespace lanteva {

namespace {

// The flag x_open is also the column each row hands to write_review_cells, so the list shows the
// state that the actions work on.
constexpr activities::ReviewedTable consultations{.table = "j_zx", .key = "id", .flag = "x_open"};

constexpr activities::ReviewAlerts consultation_alerts{
    .list = activities::address::consultation_list,
    .deleted = "删除成功！",
    .approved = "审核成功！",
    .banned = "禁止成功！",
};

// The second parameter goes unused because the poster's name stands in the consultation's own row.
void write_consultation_row(frame::Html& out, const activities::RowNames&, const db::RecordSet& consultation) {
  using activities::trimmed;
  const std::string id = text_of(consultation["id"]);
  out.raw("<tr align=\"center\"><td>").text(id).raw("</td><td>");
  // The title is cut to eight characters first and trimmed afterwards, so leading blanks count: a
  // title that starts with two of them shows at most six characters.
  activities::write_link(out, {activities::address::consultation_edit, {{"id", id}, {"action", "edit"}}},
                         Trim(Left(text_of(consultation["title"]), 8)));
  activities::write_review_cells(out, " | ", consultation["x_open"], id, trimmed(consultation["content"]));
  activities::write_poster_cells(out, activities::address::student_record, consultation, "j_id", "name", "addtime", id);
}

// The query has no condition, so the total is the plain count of the table with no group. The 6
// stands for the six heading cells and has to follow when a column is added or removed there and
// in the row.
const activities::ReviewList consultation_list{
    .address = activities::address::consultation_list,
    .rows = {.query = {"j_zx", "id, title, x_open, content, j_id, name, addtime", {}, "id", {}, db::TimeOrder{"addtime"}},
             .total = {.kept = &activities::consultations_count,
                       .group = {},
                       .more_groups = {},
                       .blocks = &activities::consultations_by_time},
             .page_size = activities::review_page_size},
    .write_title = activities::write_consultation_tabs,
    .heading = "<tr align=\"center\"><td>查看信息</td><td>标题</td><td>咨询内容：</td>"
               "<td>发表者</td><td> 发布时间</td><td>选 择</td></tr>\r\n",
    .columns = 6,
    .write_row = write_consultation_row,
    .requested_page = activities::requested_review_page,
    .empty = "<p align='center' class='contents'> 数据库中无数据</p>\r\n",
};

}  // namespace

void setup::sh_xhzx() {
  frame::Page page = frame::open_page(*this);
  // Approve takes its id through GGG, ban from the query string alone.
  const auto action = activities::review_action(page.request.QueryString("action"));
  const Variant review_id = action == activities::ReviewAction::approve
                                ? GGG("id")
                                : Variant(Trim(text_of(page.request.QueryString("id"))));
  // Runs before the list is read, so the rows written below already show what was approved, banned
  // or deleted, and its message comes ahead of them. GGG("selectdel") brings the ticked ids,
  // review_id the single one.
  page.response.Write(activities::run_review_action(*page.database, consultations, consultation_alerts, action,
                                                    GGG("selectdel"), review_id));
  activities::write_review_list(*this, page, consultation_list);
}

}  // namespace lanteva
