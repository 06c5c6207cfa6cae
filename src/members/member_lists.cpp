/*
 * Declares the list of one kind of member and writes a page of it. members_of_kind_list ties the
 * query, the kept total, the restore action and the footer markup together; write_members_of_kind
 * then puts the caller's head before the list and the end of the page after it. The markup is
 * split across these pieces: the head has to open the form and the table that restore_button_row
 * closes.
 */
#include "members/member_lists.h"

#include "frame/alert.h"
#include "frame/pager_styles.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace lanteva::members {

std::int32_t members_of_kind(db::Database& database, int kind) {
  return static_cast<std::int32_t>(db::kept_count(database, members_by_kind, {kind}));
}

namespace {

// The footer table under the list, up to the pager.
constexpr std::string_view footer_table_open =
    "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n"
    "<tr><td background=\"Image/forumHeaderBackground.gif\" align=\"center\">";

// Updates the accounts one by one and opens no transaction of its own. With no ids the loop does
// nothing and the alert is still written.
void restore_accounts(db::Database& database, host::Response& response, const std::vector<std::int32_t>& ids) {
  for (const std::int32_t id : ids) {
    db::update_rows(database, "j_user", {{"dldelet", "open"}}, db::equal_to("j_id", id));
  }
  response.Write(frame::alert_script("恢复成功！"));
}

// The kind written into the statement, not bound: only a plan that knows
// it can read the kind's own index (members.9).
db::Condition of_kind(int kind) {
  if (kind == 1) return db::Condition("j_f_s = 1");
  if (kind == 2) return db::Condition("j_f_s = 2");
  // Any other kind has no literal here, so it stops before a statement is built.
  throw std::invalid_argument("a member's kind is 1 (teacher) or 2 (student), not " + std::to_string(kind));
}

}  // namespace

frame::ListDeclaration members_of_kind_list(int kind, std::string_view columns, std::string_view address,
                                            frame::RowWriter row, db::Database& database, host::Response& response) {
  return {.query = {"j_user", std::string(columns), of_kind(kind), "j_id"},
          .total = {.kept = &members_by_kind, .group = {Variant(kind)}, .more_groups = {}, .blocks = &members_by_kind_in_blocks},
          .page_size = list_page_size,
          .row = std::move(row),
          .after_rows = std::string(restore_button_row) + std::string(footer_table_open),
          .pager = frame::footer_pager({.address = std::string(address)}),
          .actions = {{"hfdel", {frame::ActionIds::ticked, [&database, &response](const auto& ids) {
                                   // The action holds references to database and response, so both
                                   // must outlive the declaration.
                                   restore_accounts(database, response, ids);
                                 }}}}};
}

void write_members_of_kind(host::Response& response, db::Database& database, const frame::ListDeclaration& list,
                           std::string_view head, std::int16_t page) {
  frame::Html out(response);
  out.raw(head);
  frame::write_list(out, database, list, page);
  // Closes the table that footer_table_open began; change the two together.
  out.raw("</td></tr>\r\n</table>\r\n</body>\r\n</html>\r\n");
}

const std::string_view restore_button_row =
    "<tr><td colspan=\"13\" align=\"right\" background=\"Image/titlebg.gif\">"
    "<input type=\"submit\" name=\"button\" value=\"恢复所选\">全选"
    "<input type=\"checkbox\" name=\"checkbox\" value=\"Check All\" onclick=\"mm()\"></td></tr>\r\n"
    "</table>\r\n</form>\r\n";

// The new state is read once, before the loop changes the first input too. That input counts
// whatever its type: a text field placed ahead of the boxes would read as not ticked, and mm would
// then only ever tick.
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
