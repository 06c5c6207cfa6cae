/*
 * Handles a request for the product entry page in one pass: it writes the client script, keeps a
 * newly chosen first-level category in the session, runs the action the request names, and then
 * writes the entry form. The category travels through the session: a jump in the first menu
 * reloads the page with "sor", the form uses it to list the second-level names, and a save stores
 * it as sort_name. The picture's name waits in the session under "pic" until a save uses it up. A
 * refused save answers with a script alert and ends the reply, while a stored one goes on to a
 * fresh form.
 */
#include "shop/product_entry.h"

#include "frame/action_table.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"
#include "shop/addresses.h"
#include "shop/product_form.h"

namespace lanteva::shop {
namespace {

constexpr const char* name_taken =
    "<SCRIPT language=JavaScript>alert('对不起，您所添加的商品其商品名已经存在, 请核实！');javascript:history.go(-1)</SCRIPT>";
// A name of blanks only would be stored as a product no list can reach.
constexpr const char* name_missing = "<SCRIPT language=JavaScript>alert('请输入商品名.');javascript:history.go(-1)</SCRIPT>";

// The refusal to write, or "" once the row is stored.
std::string save_product(frame::Page& page, const ProductOwner& owner) {
  const ProductFields fields = read_product_fields(page.request);
  // The name arrives trimmed, so one typed as blanks is empty here and is refused before the
  // database is touched.
  if (fields.product_name.empty()) return name_missing;
  // The first-level category comes from the session, not from the posted form, so enter_product
  // must have stored a new "sor" before this runs.
  db::Row row = product_columns(fields, text_of(page.session.get("sor")));
  row.push_back({"pic", text_of(page.session.get("pic"))});
  row.push_back({"sheng", owner.sheng});
  row.push_back({"chenshi", owner.chenshi});
  row.push_back({"chqy", owner.chqy});
  row.push_back({"dlid", owner.dlid});
  row.push_back({"day", Now()});
  bool taken = false;
  // The name test and the insert share one transaction; split in two, another save could add the
  // same name between them. The flag is captured by reference to carry the outcome out of the
  // lambda.
  page.database->transaction({"j_product"}, [&](db::Session& session) {
    taken = !session.query("SELECT id FROM j_product WHERE product_name = ?", {Variant(fields.product_name)}).eof();
    if (!taken) db::insert_row(session, "j_product", row);
  });
  if (taken) return name_taken;
  // Cleared only after the row is stored: a refused save keeps the picture for the next try, and
  // the next product does not inherit this one's.
  page.session.set("pic", Variant(""));
  return "";
}

// Caption and name go out unescaped, so callers pass literals. The preset "1" lets an untouched
// price box pass CheckForm.
void write_price_box(frame::Html& out, const char* caption, const char* name) {
  out.raw(caption).raw("<input name=\"").raw(name).raw("\" type=\"text\" size=\"8\" maxlength=\"45\" value=\"1\"> ");
}

// The form's name and its input names are a contract: CheckForm looks up "myform", and
// read_product_fields reads the inputs by these names. Addresses from the setting go through text,
// the fixed markup through raw.
void write_entry_form(frame::Html& out, frame::Page& page, const ProductEntrySetting& setting) {
  out.raw("<link href=\"inc/css.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
          "<style type=\"text/css\">.STYLE1 {font-size: 18px; font-weight: bolder; font-family: \"新宋体\"; color: #FFFFFF;}"
          "</style>\r\n<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
          "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"><title>添加商品</title></head>\r\n"
          "<body background=\"../xsnews/images/bg.gif\">\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
          "<td height=\"27\" align=\"center\" background=\"")
      .text(setting.title_picture)
      .raw("\" class=\"t2\">添 加 商 品</td></tr></table>\r\n"
           "<form name=\"myform\" method=\"post\" action=\"")
      .text(setting.form_action)
      .raw("\" onSubmit=\"return CheckForm();\">\r\n"
           "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\" background=\"")
      .text(setting.fields_picture)
      .raw("\">\r\n<tr bgcolor=\"#B0CBE6\"><td colspan=\"2\">");
  // The last value is the second-level name to mark; a new product has none yet.
  write_category_menus(out, *page.database,
                       {frame::Link{setting.menu_page}, text_of(page.session.get("sor")), ""});
  out.raw("</td></tr>\r\n"
          "<tr bgcolor=\"#BBD1E8\"><td width=\"15%\">产品全称：</td><td><input name=\"product_name\" type=\"text\" size=\"26\"> "
          "<input name=\"etj\" type=\"checkbox\" value=\"1\" checked>平价 "
          "<input name=\"cx\" type=\"checkbox\" value=\"1\">促销 "
          "<input name=\"stj\" type=\"checkbox\" value=\"1\">首页推荐 "
          "<input name=\"ytj\" type=\"checkbox\" value=\"1\">一级类推荐</td></tr>\r\n"
          "<tr bgcolor=\"#6699CC\"><td colspan=\"2\" background=\"")
      .text(setting.price_row_picture)
      .raw("\">");
  write_price_box(out, "市场价格：", "sprice");
  write_price_box(out, "会员价格：", "price");
  write_price_box(out, "VIP价格", "vprice");
  write_price_box(out, "促销特价：", "cprice");
  out.raw("</td></tr>\r\n<tr bgcolor=\"#BBD1E8\"><td>商品介绍：</td><td>")
      .text_area("name=\"info\" rows=\"5\" cols=\"50\"", "")
      .raw("</td></tr>\r\n<tr bgcolor=\"#BBD1E8\"><td>订购说明：</td><td>")
      .text_area("name=\"dgsm\" rows=\"3\" cols=\"50\"", "")
      .raw("</td></tr>\r\n"
          "<tr bgcolor=\"#BBD1E8\"><td>规格：</td><td><input name=\"cinfo\" type=\"text\" size=\"20\"></td></tr>\r\n"
          "<tr bgcolor=\"#BBD1E8\"><td>包装：</td><td><input name=\"bzhuang\" type=\"text\" size=\"20\"></td></tr>\r\n"
          "<tr bgcolor=\"#BBD1E8\"><td>出品公司：</td><td><input name=\"company\" type=\"text\" size=\"20\" value=\"不详\"></td></tr>\r\n"
          "<tr bgcolor=\"#BBD1E8\"><td>品牌：</td><td><input name=\"brand\" type=\"text\" size=\"20\" value=\"不详\"></td></tr>\r\n"
          "<tr bgcolor=\"#BBD1E8\"><td>图片上传：</td><td><iframe name=\"Upload\" id=\"upload\" class=\"upload\" "
          "src=\"../fzdl/upload_1.asp\" width=\"100%\" height=\"25\" frameborder=\"0\" scrolling=\"no\"></iframe></td></tr>\r\n"
          "<tr bgcolor=\"#D6DFF7\"><td colspan=\"2\" align=\"center\" background=\"Image/lan1.gif\">"
          "<input type=\"submit\" name=\"Submit\" class=\"Submit\" value=\"添加\"> "
          "<input type=\"reset\" name=\"Submit\" class=\"Submit\" value=\"重填\"></td></tr>\r\n"
          "</table>\r\n</form>\r\n</body>\r\n");
}

// A handler returns the markup of its refusal, or "" for success; enter_product relies on that to
// decide whether the form follows.
const frame::ActionTable<std::string (*)(frame::Page&, const ProductOwner&)> entry_actions = {{"add", save_product}};

}  // namespace

ProductEntrySetting head_office_entry() {
  ProductEntrySetting setting;
  // In the order of ProductOwner's members: sheng, chenshi, chqy, dlid.
  setting.owner = {"admin", "admin", "admin", "admin"};
  // The "add" here must stay the same word as the key in entry_actions.
  setting.form_action = std::string(address::product_entry) + "?action=add";
  setting.menu_page = address::product_entry;
  return setting;
}

void enter_product(frame::Page& page, const ProductEntrySetting& setting) {
  frame::Html out(page.response);
  write_product_form_script(out);
  // This must come before the action, because save_product reads the session. A request without
  // "sor" leaves the earlier choice standing, which the form's own post depends on.
  if (const std::string sor = text_of(page.request("sor")); !sor.empty()) page.session.set("sor", Variant(sor));
  if (const auto action = entry_actions.find(text_of(page.request("action")))) {
    if (const std::string refusal = (*action)(page, setting.owner); !refusal.empty()) {
      // The refusal is a script block, so it is written raw, and ending the reply keeps the form
      // from following it.
      out.raw(refusal);
      page.response.End();
    }
  }
  // Reached when no known action was named and after a successful save.
  write_entry_form(out, page, setting);
}

}  // namespace lanteva::shop
