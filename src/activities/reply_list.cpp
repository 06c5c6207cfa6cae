// The reply list "sh_xhhf.asp": every reply to a consultation, newest
// first, twenty a page; approve, ban and delete the ticked ones.
#include "activities/addresses.h"
#include "activities/kept_counts.h"
#include "activities/markup.h"
#include "activities/review_actions.h"
#include "activities/review_list.h"
#include "frame/ids.h"
#include "frame/list_pager.h"
#include "frame/page.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva {

namespace {

constexpr activities::ReviewedTable replies{.table = "j_zxh", .key = "id", .flag = "z_open"};

constexpr activities::ReviewAlerts reply_alerts{
    .list = activities::address::reply_list,
    .deleted = "删除成功！",
    .approved = "审核通过！成功！",
    .banned = "禁止成功！",
    .missing = "没有找到这条回复，没有修改任何记录！",
};

// The edit link, with the first characters of the consultation's title;
// nothing when the consultation is gone, since deleting one leaves its replies.
void write_title_link(frame::Html& out, const activities::RowNames& titles, const std::string& reply_id,
                      const Variant& zx_id) {
  const auto consultation = frame::parse_id(Trim(text_of(zx_id)));
  if (!consultation) return;
  const auto title = titles.find(*consultation);
  if (title == titles.end()) return;
  activities::write_link(out, {activities::address::reply_edit, {{"id", reply_id}, {"action", "edit"}}},
                         Left(title->second, 8));
}

// The first page's rows bring their consultation's title ('' for a Null
// one; Null when there is none), which saves the lookup's round trip. Only
// the first: a later page's skipped rows would each pay the lookup.
constexpr std::string_view first_page_columns =
    "id, zx_id, zt_id, z_content, z_namezhen, z_open, z_htime, (SELECT COALESCE(title, '') FROM j_zx WHERE j_zx.id = "
    "CASE WHEN length(zx_id) BETWEEN 1 AND 9 AND ltrim(zx_id, '0123456789') = '' THEN CAST(zx_id AS INTEGER) END) "
    "AS zx_title";

// SQL reads a stored id as a number only where it is one to nine digits
// and nothing else (a wider or padded one could fail the cast); the page
// looks up any other itself, as CLng reads it.
bool read_in_sql(const std::string& stored) {
  return !stored.empty() && stored.size() <= 9 &&
         stored.find_first_not_of("0123456789") == std::string::npos;
}

// The titles of the consultations the page's replies answer: those the
// rows brought, and the rest in one read of one shape for any page,
// planned once.
activities::RowNames consultation_titles(db::Database& database, db::RecordSet page) {
  const bool brought = page.has_column("zx_title");
  activities::RowNames titles;
  db::Params ids;
  for (; !page.eof(); page.move_next()) {
    const std::string stored = text_of(page["zx_id"]);
    const auto consultation = frame::parse_id(Trim(stored));
    if (!consultation) continue;
    if (!brought || !read_in_sql(stored)) {
      ids.emplace_back(*consultation);
    } else if (!page["zx_title"].is_null()) {
      titles.emplace(*consultation, text_of(page["zx_title"]));
    }
  }
  if (ids.empty()) return titles;
  const db::Condition asked = db::one_of_places("id", std::move(ids), activities::review_page_size);
  const db::Statement lookup{
      .sql = "SELECT id, title FROM j_zx WHERE " + asked.text(), .params = asked.params, .planned_once = true};
  for (db::RecordSet found = database.query(lookup); !found.eof(); found.move_next()) {
    titles.emplace(CLng(found["id"]), text_of(found["title"]));
  }
  return titles;
}

void write_reply_row(frame::Html& out, const activities::RowNames& titles, const db::RecordSet& reply) {
  using activities::trimmed;
  const std::string id = text_of(reply["id"]);
  out.raw("<tr align=\"center\"><td>").text(id).raw("</td><td>");
  write_title_link(out, titles, id, reply["zx_id"]);
  activities::write_review_cells(out, "| ", reply["z_open"], id, trimmed(reply["z_content"]));
  activities::write_poster_cells(out, activities::address::teacher_record, reply, "zt_id", "z_namezhen", "z_htime", id);
}

const activities::ReviewList reply_list{
    .address = activities::address::reply_list,
    .rows = {.query = {"j_zxh", "id, zx_id, zt_id, z_content, z_namezhen, z_open, z_htime", {}, "id", {},
                       db::TimeOrder{"z_htime"}},
             .total = {.kept = &activities::replies_count,
                       .group = {},
                       .more_groups = {},
                       .blocks = &activities::replies_by_time},
             .page_size = activities::review_page_size},
    .write_title = activities::write_consultation_tabs,
    .heading = "<tr align=\"center\"><td width=\"9%\">查看信息</td><td width=\"19%\">标题</td>"
               "<td width=\"44%\">回复内容：</td><td width=\"10%\">发表者</td><td width=\"11%\">发布时间</td>"
               "<td width=\"7%\">选 择</td></tr>\r\n",
    .columns = 6,
    .write_row = write_reply_row,
    .names_of_page = consultation_titles,
    .first_page_columns = std::string(first_page_columns),
    // A page that is no number shows the first page rather than failing.
    .requested_page = frame::requested_page,
    .empty = "<p align='center' class='contents'>数据库中无数据</p>\r\n",
};

}  // namespace

void setup::sh_xhhf() {
  frame::Page page = frame::open_page(*this);
  const auto action = activities::review_action(page.request.QueryString("action"));
  page.response.Write(activities::run_review_action(*page.database, replies, reply_alerts, action, GGG("selectdel"),
                                                    Variant(Trim(text_of(page.request.QueryString("id"))))));
  activities::write_review_list(*this, page, reply_list);
}

}  // namespace lanteva
