/*
 * Writes the shared parts of the product forms and turns a posted form into a row for j_product.
 * On the way in, read_product_fields trims, cleans and fills in the texts, and product_columns
 * pairs the result with the column names. On the way out, the menus and the script work together:
 * a choice in the first menu loads a new address carrying "sor", and the second menu then lists
 * the names under that category.
 */
#include "shop/product_form.h"

#include "platform/vb_text.h"
#include "shop/categories.h"

namespace lanteva::shop {
namespace {

// A ticked box sends "1"; anything that does not read as the number 1
// (nothing, "on", "2") is 0.
std::int32_t flag_of(const Variant& value) {
  // The text is screened as a number first and then compared by value, so "1" gives 1 while "2"
  // and an absent box give 0.
  if (!IsNumeric(value)) return 0;
  const std::optional<double> number = TryCDbl(value);
  return number && *number == 1.0 ? 1 : 0;
}

std::string trimmed(const host::Request& request, std::string_view key) { return Trim(text_of(request(key))); }

// Callers pass trimmed text, so an entry of blanks gets the fallback too.
std::string or_default(std::string text, const char* fallback) { return text.empty() ? fallback : text; }

}  // namespace

// CheckForm stops at the first empty field of csort_name, product_name, price and sprice. A form
// that uses it must be called "myform" and hold all four, or the script fails on the missing one.
void write_product_form_script(frame::Html& out) {
  // The menu values are addresses the page wrote; the browser goes there.
  out.raw("<script language=\"JavaScript\">\r\n"
          "function A_jumpMenu(targ,selObj,restore){\r\n"
          "  var value=selObj.options[selObj.selectedIndex].value;\r\n"
          "  if (value!='') { (targ=='parent'?parent:self).location.href=value; }\r\n"
          "  if (restore) selObj.selectedIndex=0;\r\n"
          "}\r\n"
          "function CheckForm(){\r\n"
          "  var f=document.myform;\r\n"
          "  if (f.csort_name.value.length==0) { alert(\"请选择商品分类.\"); f.csort_name.focus(); return false; }\r\n"
          "  if (f.product_name.value.length==0) { alert(\"请输入商品名.\"); f.product_name.focus(); return false; }\r\n"
          "  if (f.price.value.length==0) { alert(\"请输入商品的价格.\"); f.price.focus(); return false; }\r\n"
          "  if (f.sprice.value.length==0) { alert(\"请输入商品的市场价格.\"); f.sprice.focus(); return false; }\r\n"
          "  return true;\r\n"
          "}\r\n"
          "</script>\r\n");
}

void write_category_menus(frame::Html& out, db::Database& database, const CategoryMenus& menus) {
  // The jump menu's values are addresses; the option escapes them as it
  // would a link's.
  out.raw("<font color=\"red\">一级分类：</font><select name=\"select\" onChange=\"A_jumpMenu('self',this,0)\">")
      .option(menus.self.url(), "一级商品分类", true);
  // Each option starts from a copy of the page's own link, so keys already in it survive and "sor"
  // is added once. The prompt above is marked as well; in a single-choice menu the browser takes
  // the last marked option, so a chosen category wins.
  for (const Category& category : first_level_categories(database)) {
    frame::Link choice = menus.self;
    choice.keys.emplace_back("sor", category.name);
    out.option(choice.url(), category.name, category.name == menus.chosen_first);
  }
  out.raw("</select> <font color=\"red\">二级分类：</font><select name=\"csort_name\">")
      .option("", "二级商品分类", true);
  // With no first-level choice the second menu holds just its prompt, whose empty value CheckForm
  // turns down.
  if (!menus.chosen_first.empty()) {
    for (const Category& category : second_level_categories(database, menus.chosen_first)) {
      out.option(category.name, category.name, !menus.marked_second.empty() && category.name == menus.marked_second);
    }
  }
  out.raw("</select>");
}

std::string cleaned_free_text(const std::string& typed) {
  // For example "a<b's" becomes "a&lt;b’s". Ampersands are left alone, so cleaning a cleaned text
  // again changes nothing.
  return Replace(Replace(Replace(typed, ">", "&gt;"), "<", "&lt;"), "'", "’");
}

std::string cleaned_description(const std::string& typed) {
  const std::string cleaned = cleaned_free_text(typed);
  return cleaned.empty() ? "此商品暂无介绍" : cleaned;
}

std::string typed_description(const std::string& stored) {
  // The typographic quote stays as it is, since nothing in the stored text tells whether it was
  // typed that way.
  return Replace(Replace(stored, "&lt;", "<"), "&gt;", ">");
}

ProductFields read_product_fields(const host::Request& request) {
  ProductFields fields;
  fields.product_name = trimmed(request, "product_name");
  fields.stj = flag_of(request("stj"));
  fields.ytj = flag_of(request("ytj"));
  fields.etj = flag_of(request("etj"));
  fields.cx = flag_of(request("cx"));
  fields.price = trimmed(request, "price");
  fields.sprice = trimmed(request, "sprice");
  fields.vprice = trimmed(request, "vprice");
  fields.cprice = trimmed(request, "cprice");
  // Not trimmed, so leading blanks and line breaks in the description are kept.
  fields.info = cleaned_description(text_of(request("info")));
  fields.dgsm = trimmed(request, "dgsm");
  fields.cinfo = or_default(trimmed(request, "cinfo"), "暂无介绍");
  fields.bzhuang = or_default(trimmed(request, "bzhuang"), "暂无介绍");
  fields.company = trimmed(request, "company");
  fields.brand = trimmed(request, "brand");
  fields.csort_name = trimmed(request, "csort_name");
  return fields;
}

// A new form field needs an entry here as well as in read_product_fields, or it is read and then
// not stored. The first-level category is passed separately because it is not one of the fields
// read from the form.
db::Row product_columns(const ProductFields& fields, const std::string& sort_name) {
  return {{"product_name", fields.product_name},
          {"stj", fields.stj},
          {"ytj", fields.ytj},
          {"etj", fields.etj},
          {"cx", fields.cx},
          {"price", fields.price},
          {"sprice", fields.sprice},
          {"vprice", fields.vprice},
          {"cprice", fields.cprice},
          {"info", fields.info},
          {"dgsm", fields.dgsm},
          {"cinfo", fields.cinfo},
          {"bzhuang", fields.bzhuang},
          {"company", fields.company},
          {"brand", fields.brand},
          {"sort_name", sort_name},
          {"csort_name", fields.csort_name}};
}

}  // namespace lanteva::shop
