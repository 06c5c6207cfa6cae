#include "members/member_lists.h"

#include "frame/alert.h"
#include "frame/ids.h"
#include "frame/list_pager.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva::members {

std::int32_t members_of_kind(db::Database& database, int kind) {
  return static_cast<std::int32_t>(db::kept_count(database, members_by_kind, {kind}));
}

bool restore_accounts(db::Database& database, const Variant& selected_ids) {
  const auto ids = frame::parse_ticked_ids(text_of(selected_ids));
  if (!ids || ids->empty()) return false;
  for (const std::int32_t id : *ids) {
    db::update_rows(database, "j_user", {{"dldelet", "open"}}, db::equal_to("j_id", id));
  }
  return true;
}

void restore_ticked_accounts(host::Response& response, db::Database& database, std::string_view action,
                             const Variant& selected_ids) {
  if (action == "hfdel" && restore_accounts(database, selected_ids)) response.Write(frame::alert_script("恢复成功！"));
}

frame::ListDeclaration members_of_kind_list(int kind, std::string_view columns) {
  return {.query = {"j_user", std::string(columns), db::equal_to("j_f_s", Variant(kind)), "j_id"},
          .total = {.kept = &members_by_kind, .group = {Variant(kind)}, .more_groups = {}, .blocks = &members_by_kind_in_blocks},
          .page_size = list_page_size};
}

std::string list_footer(std::string_view address, std::int32_t record_count, std::int16_t page) {
  const frame::ListPager pager{.address = std::string(address)};
  return "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n"
         "<tr><td background=\"Image/forumHeaderBackground.gif\" align=\"center\">" +
         pager.footer(record_count, page) + "</td></tr>\r\n</table>\r\n</body>\r\n</html>\r\n";
}

void write_members_of_kind(host::Response& response, db::Database& database, const MemberList& list, std::int16_t page,
                       const std::function<void(frame::Html&, const db::RecordSet&)>& write_row) {
  frame::Html out(response);
  out.raw(list.head);
  frame::ListShown shown = frame::show_list(database, list.members, page);
  for (; !shown.rows.eof(); shown.rows.move_next()) write_row(out, shown.rows);
  out.raw(restore_button_row);
  out.raw(list_footer(list.address, static_cast<std::int32_t>(shown.total), page));
}

const std::string_view restore_button_row =
    "<tr><td colspan=\"13\" align=\"right\" background=\"Image/titlebg.gif\">"
    "<input type=\"submit\" name=\"button\" value=\"恢复所选\">全选"
    "<input type=\"checkbox\" name=\"checkbox\" value=\"Check All\" onclick=\"mm()\"></td></tr>\r\n"
    "</table>\r\n</form>\r\n";

const std::string_view select_all_script =
    "<script language=javascript>\r\n"
    "function mm()\r\n"
    "{\r\n"
    "  var a = document.getElementsByTagName(\"input\");\r\n"
    "  var tick = !a[0].checked;\r\n"
    "  for (var i = 0; i < a.length; i++) if (a[i].type == \"checkbox\") a[i].checked = tick;\r\n"
    "}\r\n"
    "</script>\r\n";

}  // namespace lanteva::members
