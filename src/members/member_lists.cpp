#include "members/member_lists.h"

#include "platform/vb_text.h"

#include <string>

namespace lanteva::members {

std::int32_t members_of_kind(db::Database& database, int kind) {
  return CLng(database.scalar("SELECT COUNT(*) FROM j_user WHERE j_f_s = ?", {kind}));
}

bool restore_accounts(db::Database& database, const Variant& selected_ids) {
  const std::string ids = text_of(selected_ids);
  if (Trim(ids).empty()) return false;
  for (const std::string& piece : Split(ids, ",")) {
    database.execute("UPDATE j_user SET dldelet = 'open' WHERE j_id = ?", {CLng(Variant(piece))});
  }
  return true;
}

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
