// The product editing page "admin_product_edit.asp": the form filled from
// one stored product, and its save. The save writes the form's columns
// only: picture, seller, entry date and sales stay as they are.
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/page.h"
#include "platform/db/sql_writer.h"
#include "shop/product_form.h"

#include <optional>
#include <string>

namespace lanteva {
namespace {

constexpr const char* saved_reply =
    "<br><br><br><center><font size=-1>商品资料已经成功修改,本页2秒钟后返回.<br><br>谢谢您使用本系统</font></center>"
    "<meta http-equiv=refresh content=2;url=admin_product_list.asp>";
// The form needs a stored row, and a save must never create one.
constexpr const char* no_such_product =
    "<SCRIPT language=JavaScript>alert('对不起，此商品不存在！');javascript:history.go(-1)</SCRIPT>";

// name serves as both the form field and the column read from product, so the two must stay the
// same. With name "sprice", size "8" and maxlength "10" the attributes become name="sprice"
// type="text" size="8" maxlength="10"; without a maxlength that attribute is left out.
void write_text_box(frame::Html& out, const char* name, const db::RecordSet& product, const char* size,
                    const char* maxlength = nullptr) {
  std::string attributes = std::string("name=\"") + name + "\" type=\"text\" size=\"" + size + "\"";
  if (maxlength != nullptr) attributes += std::string(" maxlength=\"") + maxlength + "\"";
  out.text_field(attributes, product[name]);
}

// Ticked only when the column converts to exactly 1. The box sends "1", and a browser sends
// nothing for it when it is unticked.
void write_flag_box(frame::Html& out, const char* name, const char* caption, const db::RecordSet& product) {
  out.check_box(std::string("name=\"") + name + "\" type=\"checkbox\"", "1", TryCLng(product[name]).value_or(0) == 1)
      .raw(caption)
      .raw(" ");
}

// Fills the form from the stored row. chosen_first is passed apart from the product because it may
// be a category picked on this page and not yet saved, in which case it differs from the row's
// sort_name.
void write_edit_form(frame::Html& out, db::Database& database, const db::RecordSet& product, std::int32_t id,
                     const std::string& chosen_first) {
  out.raw("\r\n<html>\r\n<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
          "<head><title>后台管理</title><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head>\r\n"
          "<body background=\"../xsnews/images/bg.gif\">\r\n<p></p><p></p>\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
          "<td height=\"27\" align=\"center\" background=\"Image/lan1.gif\" class=\"t2\">商 品 编 辑</td></tr></table>\r\n"
          "<form name=\"myform\" method=\"post\" action=\"admin_product_edit.asp?action=modi\" onSubmit=\"return CheckForm();\">\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\" background=\"inc/admin_bg_1.gif\">\r\n"
          "<tr bgcolor=\"#B0CBE6\"><td colspan=\"3\">");
  // The link carries the product's id, so a request built on it finds the same product again. The
  // second-level name comes from the stored row.
  shop::write_category_menus(out, database,
                             {frame::Link{"?", {{"id", std::to_string(id)}}}, chosen_first, text_of(product["csort_name"])});
  out.raw("</td></tr>\r\n<tr bgcolor=\"#BBD1E8\"><td width=\"15%\">品名</td><td colspan=\"2\">");
  write_text_box(out, "product_name", product, "26");
  out.raw(" ");
  write_flag_box(out, "etj", "平价", product);
  write_flag_box(out, "cx", "促销", product);
  write_flag_box(out, "stj", "首页推荐", product);
  write_flag_box(out, "ytj", "一级类推荐", product);
  out.raw("</td></tr>\r\n<tr bgcolor=\"#6699CC\"><td colspan=\"3\">市场价格：");
  write_text_box(out, "sprice", product, "8", "10");
  out.raw(" 会员价格：");
  write_text_box(out, "price", product, "8", "10");
  out.raw(" VIP价格");
  write_text_box(out, "vprice", product, "8", "10");
  out.raw(" 促销价格");
  write_text_box(out, "cprice", product, "8", "10");
  // The description's brackets are stored as references, which the area
  // shows as the characters typed. No line break follows it, so a save
  // without edits stores it unchanged.
  out.raw("</td></tr>\r\n<tr bgcolor=\"#BBD1E8\"><td>商品介绍：</td><td>")
      .text_area("name=\"info\" rows=\"6\" cols=\"40\"", shop::typed_description(text_of(product["info"])))
      .raw("</td><td><img src=\"");
  // A product without a picture shows the placeholder image. Otherwise the stored name is put
  // behind the folder, so "a.jpg" becomes "../shop/pic/a.jpg". The picture is only displayed: the
  // form has no field for it.
  const std::string picture = text_of(product["pic"]);
  out.text(picture.empty() ? "../shop/pic/noimages.gif" : "../shop/pic/" + picture)
      .raw("\" width=\"90\" height=\"90\"></td></tr>\r\n"
           "<tr bgcolor=\"#BBD1E8\"><td>订购说明：</td><td colspan=\"2\">")
      .text_area("name=\"dgsm\" rows=\"3\" cols=\"60\"", product["dgsm"])
      .raw("</td></tr>\r\n<tr bgcolor=\"#BBD1E8\"><td>规格：</td><td colspan=\"2\">");
  write_text_box(out, "cinfo", product, "20");
  out.raw("</td></tr>\r\n<tr bgcolor=\"#BBD1E8\"><td>包装：</td><td colspan=\"2\">");
  write_text_box(out, "bzhuang", product, "20");
  out.raw("</td></tr>\r\n<tr bgcolor=\"#BBD1E8\"><td>出品公司：</td><td colspan=\"2\">");
  write_text_box(out, "company", product, "20");
  out.raw("</td></tr>\r\n<tr bgcolor=\"#BBD1E8\"><td>品牌：</td><td colspan=\"2\">");
  write_text_box(out, "brand", product, "20");
  // The id goes back as "idd", the name the save branch reads; "id" is used only to choose the
  // product to show.
  out.raw("</td></tr>\r\n<tr bgcolor=\"#D6DFF7\"><td colspan=\"3\" align=\"center\">"
          "<input type=\"submit\" name=\"Submit\" class=\"Submit\" value=\"修改\"> "
          "<input type=\"reset\" name=\"Submit\" class=\"Submit\" value=\"重填\">")
      .hidden_field("idd", product["id"])
      .raw("</td></tr>\r\n</table>\r\n</form>\r\n</body>\r\n</html>\r\n");
}

}  // namespace

// Saves when the action is "modi" and otherwise shows the form. The two are linked by the
// session's "sor": showing the form stores the first-level category there, and the save takes it
// from there.
void setup::admin_product_edit() {
  frame::Page page = frame::open_page(*this);
  const bool saves = text_of(page.request("action")) == "modi";
  const std::optional<std::int32_t> saved_id = frame::parse_id(text_of(page.request("idd")));
  const std::optional<std::int32_t> shown_id = frame::parse_id(text_of(GGG("id")));
  const std::string sor = text_of(page.request("sor"));

  frame::Html out(page.response);
  out.raw("\r\n\r\n\r\n");
  // Written before the branch, so the reply to a save starts with the script too.
  shop::write_product_form_script(out);

  if (saves) {
    const shop::ProductFields fields = shop::read_product_fields(page.request);
    // Without a valid id no statement is run and the count is 0, the same result as an id that
    // matches no row. The update is limited to that one id, so it cannot touch other products.
    const long saved = saved_id ? db::update_rows(*page.database, "j_product",
                                                  shop::product_columns(fields, text_of(page.session.get("sor"))),
                                                  db::equal_to("id", *saved_id))
                                : 0;
    // Only a count of exactly 1 is reported as saved. The response ends here, so that the form is
    // not written after the reply.
    out.raw(saved == 1 ? saved_reply : no_such_product);
    page.response.End();
  }

  // 0 stands in for an id that did not parse, and the test of shown_id refuses the request even if
  // such a row exists. The code below dereferences shown_id, so this branch must not run on.
  const db::RecordSet product =
      page.database->query("SELECT * FROM j_product WHERE id = ?", {Variant(shown_id.value_or(0))});
  if (!shown_id || product.eof()) {
    out.raw(no_such_product);
    page.response.End();
  }
  // A category sent with the request wins over the stored one: with "A" stored and "B" sent, the
  // form opens on "B". Without one, the product's own category is used.
  const std::string chosen_first = sor.empty() ? text_of(product["sort_name"]) : sor;
  // Set each time the form is shown, also when the category is the stored one; otherwise a save
  // would work with the value left by an earlier form.
  page.session.set("sor", Variant(chosen_first));
  write_edit_form(out, *page.database, product, *shown_id, chosen_first);
}

}  // namespace lanteva
