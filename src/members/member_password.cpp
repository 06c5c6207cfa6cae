/*
 * Changes a member's password and answers with a script that moves the browser back to the record
 * page. set_password checks the input, stores the digest and picks the alert or the plain move.
 */
#include "members/member_password.h"

#include "frame/alert.h"
#include "frame/escape.h"
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/md5.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

namespace lanteva::members {

std::string move_to(std::string_view target) {
  // The escape keeps a quote in the target from ending the script's string.
  return "<script language=javascript>location.href='" + frame::js_string_escape(target) + "'</script>";
}

std::string record_address(std::string_view record_page, const Variant& member) {
  return frame::Link{std::string(record_page), {{"id", text_of(member)}}}.url();
}

std::string set_password(db::Database& database, std::string_view record_page, const Variant& member,
                         const Variant& password) {
  // Trimmed before the digest is taken, so blanks alone count as no password.
  const std::string new_password = Trim(text_of(password));
  const std::optional<std::int32_t> id = frame::parse_id(member);
  if (new_password.empty() || !id) return move_to(record_address(record_page, member));
  const long changed = db::update_rows(database, "j_user", {{"j_password", frame::md5_digest(new_password)}},
                                       db::equal_to("j_id", *id));
  // No changed row means that no member has the id.
  if (changed == 0) return move_to(record_address(record_page, member));
  return frame::alert_and_go("修改新密码成功！！请点确定",
                             std::string(record_page) + "?id=" + std::to_string(*id));
}

}  // namespace lanteva::members
