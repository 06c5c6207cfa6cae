// The eight one-column views: each keeps a flat list of short texts in one
// column of j_addr. They differ only in the texts of this table.
#include "dictionaries/dictionary_view.h"
#include "dictionaries/kept_counts.h"
#include "platform/db/sql_writer.h"

#include <algorithm>
#include <array>

namespace lanteva::dictionaries {
namespace {

// Everything in which one of these views differs from the next. The has_entry condition and the
// count must describe the same rows, or the total would disagree with the list. The captions are
// written without escaping, so they have to be valid HTML as they stand.
struct SingleColumnKind {
  std::string_view action;  // also the add form's field
  db::SqlName column;
  std::string_view add_caption;
  std::string_view list_header;
  std::string_view header_class;   // a span around the header, when not empty
  std::string_view manage_caption;
  std::string_view delete_prefix;  // the part of the delete text outside its span
  std::string_view delete_span;
  const db::KeptCount* count;
  db::SqlLiteral has_entry;  // the rows whose column is not empty
};

// Only guoji has a header class and a delete prefix: its link reads 删除 outside the span and 国藉
// inside it. The other kinds leave both empty and put the whole delete text in the span.
const std::array<SingleColumnKind, 8> single_column_kinds = {{
    {"guoji", "j_guoji", "国藉添加：", "会 员 国 藉", "STYLE8", "国藉管理", "删除", "国藉", &nationalities_count, "j_guoji <> ''"},
    {"km", "j_km", "科目添加：", "会 员 科  目", "", "科目管理", "", "删除科目", &subjects_count, "j_km <> ''"},
    {"nomey", "j_nomey", "收费添加：", "收 费 标 准", "", "收费管理", "", "删除收费", &fees_count, "j_nomey <> ''"},
    {"birthday", "j_birthday", "年龄添加：", "会 员 年 龄", "", "年龄管理", "", "删除年龄", &ages_count, "j_birthday <> ''"},
    {"nj", "j_nj", "年级添加：", "学 员 年 级", "", "年级管理", "", "删除年级", &grades_count, "j_nj <> ''"},
    {"kuochen", "j_kuochen", "课程添加：", "所 授 课 程", "", "课程管理", "", "删除课程", &courses_count, "j_kuochen <> ''"},
    {"zzmm", "j_zzmm", "政治添加：", "政 治 面 貌", "", "政治管理", "", "删除政治", &politics_count, "j_zzmm <> ''"},
    {"waiyutc", "j_waiyutc", "外语添加：", "外 语 特 长", "", "外语管理", "", "删除外语", &languages_count, "j_waiyutc <> ''"},
}};

// Expects one of the eight actions in the table; there is no fallback row. The result refers into
// the constant table and stays valid for the whole run.
const SingleColumnKind& kind_of(std::string_view action) {
  return *std::find_if(single_column_kinds.begin(), single_column_kinds.end(),
                       [&](const SingleColumnKind& k) { return k.action == action; });
}

// The input is named after the action, and the add rules in entry_actions.cpp look for that same
// name: the km view posts a field km, which the rule for km picks up.
void write_add_form(const ViewContext& view, const SingleColumnKind& kind) {
  view.out.raw("<form name=\"form1\" method=\"post\" action=\"")
      .href(view_link(view))
      .raw("\">\n"
           "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" background=\"Image/bj3.jpg\">\n"
           "<tr>\n"
           "<td><span class=\"back_rivelmot\">")
      .raw(kind.add_caption)
      .raw("</span></td>\n"
           "<td><input name=\"")
      .raw(kind.action)
      .raw("\" type=\"text\" size=\"20\"></td>\n"
           "<td><input type=\"submit\" name=\"ok\" id=\"ok\" value=\"添加\"></td>\n"
           "</tr>\n"
           "</table>\n"
           "</form>\n");
}

std::string list_header(const SingleColumnKind& kind) {
  const std::string header(kind.list_header);
  return kind.header_class.empty()
             ? header
             : "<span class=\"" + std::string(kind.header_class) + "\">" + header + "</span>";
}

}  // namespace

void write_single_column_view(const ViewContext& view) {
  const SingleColumnKind& kind = kind_of(view.action);
  // One text names the column both in the select list and in the row lookup below, so the two
  // cannot differ.
  const std::string column = kind.column.quoted();
  open_view(view);
  write_add_form(view, kind);

  open_list(view, "<td width=\"83%\" class=\"back_rivelmot\">" + list_header(kind) + "</td>"
                  "<td width=\"17%\" class=\"back_rivelmot\" bgcolor=\"#EDF1F8\">" +
                  std::string(kind.manage_caption) + "</td>");
  // The same for every row, so it is put together once. The row writer captures it by reference,
  // along with column and view, so the list has to be written before this function returns, as it
  // is below.
  const std::string delete_text = std::string(kind.delete_prefix) + "<span class=\"back_rivelmot\">" +
                                  std::string(kind.delete_span) + "</span>";
  const frame::ListDeclaration entries = dictionary_list(
      "add_id, " + column, kind.has_entry, {kind.count, {}},
      [&](frame::Html& out, const db::RecordSet& row, const frame::ListShown&) {
        // The entry is text that somebody typed in and is escaped by text(); the markup around it
        // is fixed.
        out.raw("<tr><td>").text(row[column]).raw("</td><td align=\"center\">");
        write_delete_link(view, {}, row, delete_text);
        out.raw("</td></tr>\n");
      },
      {{"action", std::string(view.action)}});
  // The page number from the request picks which part of the list is written.
  frame::write_list(view.out, view.database, entries, view.request.page);
  close_view(view);
}

}  // namespace lanteva::dictionaries
