#include "frame/setup.h"

#include "platform/db/database.h"

#include <string>
#include <string_view>

namespace lanteva {

namespace {

constexpr std::string_view main_front_page = "/vemo.asp";
constexpr std::string_view sub_site_city_page = "/vemo/city.asp";
constexpr std::string_view no_sub_site_alert =
    "<script language=javascript>alert('没有找到你要去的分站,系统自动转入总站！');"
    "location.href='/vemo.asp'</script>";

// The language's If on `value = ""`: Null is neither, so it is not "".
bool equals_empty_text(const Variant& value) { return vb_equals(value, Variant("")).value_or(false); }

// `value <> ""` as an If sees it: Null does not pass.
bool differs_from_empty_text(const Variant& value) {
  const auto equal = vb_equals(value, Variant(""));
  return equal.has_value() && !*equal;
}

}  // namespace

void setup::my_index() {
  const std::string host_name = text_of(Request->ServerVariables("SERVER_NAME"));
  if (host_name == "localhost" || host_name == "127.0.0.1") Response->Redirect(main_front_page);

  Variant prefix = Session->get("myurl");
  if (equals_empty_text(prefix)) Response->Redirect(main_front_page);

  dlurl(prefix);
  if (differs_from_empty_text(Session->get("usqy")) && differs_from_empty_text(Session->get("usty"))) {
    Response->Redirect(sub_site_city_page);
  }
  Response->Redirect(main_front_page);
}

void setup::dlurl(Variant& urll) {
  // Reset first, so a failed lookup never leaves the last sub-site behind.
  Session->set("usty", "");
  Session->set("usqy", "");
  Conni = Application->get("connstr");
  if (equals_empty_text(urll)) return;

  sql = "select * from j_web where webdlurl=?";
  rs = std::make_shared<db::RecordSet>(db::Database::open(text_of(Conni))->query(text_of(sql), {urll}));
  if (rs->eof()) {
    Response->Write(no_sub_site_alert);
  } else {
    Session->set("usty", rs->field("webdlshi"));
    Session->set("usqy", rs->field("webdlqy"));
  }
  rs.reset();
}

}  // namespace lanteva
