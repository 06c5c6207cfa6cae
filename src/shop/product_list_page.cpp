// The product list "admin_product_list.asp": every product twenty a page,
// with filter links in its cells, a name search, a menu of categories and
// orders, its own footer, and the deletion of one or several products.
#include "frame/html.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"
#include "shop/addresses.h"
#include "shop/categories.h"
#include "shop/kept_counts.h"

#include <optional>
#include <string>
#include <vector>

namespace lanteva {
namespace {

constexpr long page_size = 20;

// The filters on name and category are held twice. The combined values choose the rows and feed
// the footer; the query string's own values feed the "this category" orders of the jump menu. A
// name sent by the posted search form therefore filters the list without entering those menu
// links.
struct ProductListRequest {
  std::string del, ids;
  Variant page_sent;  // "page" as sent, for the redirect after a deletion
  std::int16_t page = 1;
  std::string type;
  // The list's filter (combined lookup, as sent) ...
  std::string product_name, sort_name, csort_name;
  // ... and the query string's own values, trimmed.
  std::string query_product_name, query_sort_name, query_csort_name;
  std::string sheng, chenshi, chqy, dlid;
};

// The combined filters stay untrimmed, so a category name reaches the equality tests in
// product_list exactly as it was sent.
ProductListRequest read_product_list_request(const host::Request& request) {
  ProductListRequest read;
  read.del = Trim(text_of(request("del")));
  read.ids = Trim(text_of(request("ID")));
  read.page_sent = request("page");
  // Number and text come from the same value: the list works with the number, the redirect repeats
  // the text.
  read.page = frame::requested_page(read.page_sent);
  read.type = text_of(request("type"));
  read.product_name = text_of(request("product_name"));
  read.sort_name = text_of(request("sort_name"));
  read.csort_name = text_of(request("csort_name"));
  read.query_product_name = Trim(text_of(request.QueryString("product_name")));
  read.query_sort_name = Trim(text_of(request.QueryString("sort_name")));
  read.query_csort_name = Trim(text_of(request.QueryString("csort_name")));
  read.sheng = Trim(text_of(request.QueryString("sheng")));
  read.chenshi = Trim(text_of(request.QueryString("chenshi")));
  read.chqy = Trim(text_of(request.QueryString("chqy")));
  read.dlid = Trim(text_of(request.QueryString("dlid")));
  return read;
}

// Each id of "ID", a single one or a comma list, in order; DelProduct
// passes over what does not convert.
std::vector<std::string> ids_to_delete(const std::string& ids) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // For "12, ,15" the pieces are "12", a blank that is trimmed away and dropped, and "15"; the
  // last piece is recognised by finding no further comma.
  while (true) {
    const std::size_t comma = ids.find(',', start);
    // After a trailing comma the start equals the length of the text, which substr accepts; it
    // yields an empty piece, and the test below drops it.
    std::string piece = Trim(ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!piece.empty()) pieces.push_back(std::move(piece));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return pieces;
}

// The id breaks ties, so that pages never share or skip a row.
const char* order_of(const std::string& type) {
  // The request's type only picks one of these fixed texts and does not become part of the order
  // itself. An empty type is handled in product_list before this is asked.
  if (type == "1") return "price DESC, id DESC";
  if (type == "2") return "buys DESC, id DESC";
  // Any other non-empty type, such as "9", lists by id.
  return "id";
}

frame::Link list_link(std::vector<std::pair<std::string, std::string>> keys) {
  return {shop::address::product_list, std::move(keys)};
}

// The menu mixes orders and categories, and each option's value is an address the browser loads.
void write_category_jump_menu(frame::Html& out, const std::vector<shop::Category>& categories,
                              const ProductListRequest& request) {
  // Without categories the notice replaces the whole menu, the orders included.
  if (categories.empty()) {
    out.raw("目前还没有分类");
    return;
  }
  // Keeps the name and categories of the present address and changes only the order; the types "1"
  // and "2" are those order_of knows.
  const auto this_kind = [&](const char* type) {
    return list_link({{"product_name", request.query_product_name},
                      {"sort_name", request.query_sort_name},
                      {"csort_name", request.query_csort_name},
                      {"type", type}});
  };
  // The first option has an empty value, so picking it loads nothing and only resets the menu. The
  // option for all products links to the list without keys, which drops the filters and the order.
  out.raw("<select name=\"anclassid\" onChange=\"if(this.options[this.selectedIndex].value!=''){"
          "location.href=this.options[this.selectedIndex].value;}else{this.selectedIndex=0;}\">"
          "<option value=\"\" selected>--请选择商品分类--</option>"
          "<option value=\"")
      .href(list_link({}))
      .raw("\">查看全部商品</option><option value=\"")
      .href(list_link({{"type", "1"}}))
      .raw("\">总会员价排列</option><option value=\"")
      .href(list_link({{"type", "2"}}))
      .raw("\">总销售量排列</option><option value=\"")
      .href(this_kind("1"))
      .raw("\">此类会员价排列</option><option value=\"")
      .href(this_kind("2"))
      .raw("\">此类销售量排列</option>");
  // Oldest first here, unlike the product forms.
  for (auto it = categories.rbegin(); it != categories.rend(); ++it) {
    // The link carries the name as stored and only the label is trimmed, because the list compares
    // sort_name for equality.
    out.raw("<option value=\"").href(list_link({{"sort_name", it->name}})).raw("\">").text(Trim(it->name)).raw("</option>");
  }
  out.raw("</select>");
}

// The value is data and goes through text in both places. The words follow it unescaped, so
// callers pass a literal, with its leading blank as the separator.
void write_filter_cell(frame::Html& out, const Variant& value, const frame::Link& link, const char* words) {
  out.raw("<td><a href=\"").href(link).raw("\" title=\"查询 ").text(value).raw(words).raw("\">").text(value).raw("</a></td>");
}

// The cells must keep the order of the headings in write_product_list, where the last heading
// spans the edit and delete cells.
void write_product_row(frame::Html& out, const db::RecordSet& row, const frame::ListShown& shown) {
  const auto page = static_cast<std::int16_t>(shown.page);
  const std::string id = text_of(row["id"]);
  // These three are kept because narrower links repeat them. A second-level category is linked
  // together with its first level, and a district with its city and province, so equal names under
  // different parents stay apart.
  const std::string sort_name = text_of(row["sort_name"]), sheng = text_of(row["sheng"]),
                    chenshi = text_of(row["chenshi"]);
  out.raw("<tr bgcolor=\"#B0CBE6\"><td>").text(id).raw("</td>");
  write_filter_cell(out, row["dlid"], list_link({{"dlid", text_of(row["dlid"])}}), " 代理下的商品");
  out.raw("<td>").text(row["product_name"]).raw("</td>");
  write_filter_cell(out, row["sort_name"], list_link({{"sort_name", sort_name}}), " 分类下的商品");
  write_filter_cell(out, row["csort_name"],
                    list_link({{"sort_name", sort_name}, {"csort_name", text_of(row["csort_name"])}}), " 分类下的商品");
  out.raw("<td>").text(row["buys"]).raw("</td>");
  write_filter_cell(out, row["sheng"], list_link({{"sheng", sheng}}), " 省份下的商品");
  write_filter_cell(out, row["chenshi"], list_link({{"sheng", sheng}, {"chenshi", chenshi}}), " 城市下的商品");
  write_filter_cell(out, row["chqy"],
                    list_link({{"sheng", sheng}, {"chenshi", chenshi}, {"chqy", text_of(row["chqy"])}}),
                    " 区域下的商品");
  out.raw("<td>");
  // A value that is null or not a number counts as 0 and leaves no mark; only 1 does. The same
  // holds for "cx" below.
  if (TryCLng(row["stj"]).value_or(0) == 1) out.raw("<font color=red>荐</font>");
  out.raw(" ");
  if (TryCLng(row["cx"]).value_or(0) == 1) out.raw("<font color=#000000>特</font>");
  // The delete link sends del=true, the row's id and the page shown. The page's action answers to
  // that "true", and its redirect leads back to that page.
  out.raw("</td><td><a href=\"")
      .href({shop::address::product_edit, {{"id", id}}})
      .raw("\">编辑</a></td><td><a href=\"")
      .href(list_link({{"del", "true"}, {"id", id}, {"page", std::to_string(page)}}))
      .raw("\" onClick=\"return confirm('删除商品将彻底删除与之有关的数据，将不可恢复!')\">删除</a></td></tr>\r\n");
}

// The footer: the count, the page, the first row's number, the neighbour
// links and the page menu, each carrying the list's filters and order.
frame::PagerWriter product_pager(const ProductListRequest& request) {
  // The lambda captures the request by value, so the writer does not depend on how long the
  // caller's object lives. The hidden fields repeat the name, categories and order for the page
  // menu, which posts its form instead of following a link.
  return frame::jump_pager({.page_link = [request](long target) {
                              return list_link({{"product_name", request.product_name},
                                                {"sort_name", request.sort_name},
                                                {"csort_name", request.csort_name},
                                                {"page", std::to_string(target)},
                                                {"type", request.type}});
                            },
                            .colour = "red",
                            .total_words = "</b> 个商品, 页次: ",
                            .after_pages = "</b>, ",
                            .start_words = "个开始。 ",
                            .previous_on_last = "上一页",
                            .previous = "上一页",
                            .next = "下一页",
                            .after_link = " ",
                            .before_menu = "",
                            .hidden = {{"product_name", request.product_name},
                                       {"sort_name", request.sort_name},
                                       {"csort_name", request.csort_name},
                                       {"type", request.type}}});
}

// The list's filter, and its total kept where the filter is the whole list
// or one first-level category.
frame::ListDeclaration product_list(const ProductListRequest& request) {
  // Begins as the whole list with its kept total, then gains conditions, a fitting total and an
  // order in turn. The form opened in after_rows is closed in after_pager, so what the pager
  // writes, hidden fields included, falls inside it.
  frame::ListDeclaration list{
      .query = {"j_product", "id, dlid, product_name, sort_name, csort_name, buys, sheng, chenshi, chqy, stj, cx",
                {"product_name <> ''", {}}, "id"},
      .total = {.kept = &shop::products_count, .group = {}, .more_groups = {}, .blocks = &shop::products_by_time},
      .page_size = page_size,
      // A page past the last (after deleting its only rows) shows the last.
      .past_the_last = frame::PastTheLast::last_page,
      .row = write_product_row,
      .when_empty = "<tr bgcolor=\"#B0CBE6\"><td colspan=\"11\">目前本类还没有商品，请"
                    "<a href=\"admin_addproduct.asp\">添加一个商品</a></td></tr>\r\n",
      .pager_when_empty = false,
      .after_rows = "<form name=\"pageform\" method=\"post\" action=\"admin_product_list.asp\"><tr bgcolor=\"#D6DFF7\">"
                    "<td colspan=\"13\" align=\"center\">共",
      .pager = product_pager(request),
      .after_pager = "</td></tr></form>\r\n"};
  // A reference into the declaration, so each condition joined below changes the list itself. They
  // add up: a district link's three keys must all match.
  db::Condition& where = list.query.where;
  // The name matches anywhere in the column, while the filters below compare whole values.
  if (!request.product_name.empty()) where = where && db::contains_pattern("product_name", request.product_name);
  if (!request.sort_name.empty()) where = where && db::equal_to("sort_name", request.sort_name);
  if (!request.csort_name.empty()) where = where && db::equal_to("csort_name", request.csort_name);
  if (!request.sheng.empty()) where = where && db::equal_to("sheng", request.sheng);
  if (!request.dlid.empty()) where = where && db::equal_to("dlid", request.dlid);
  if (!request.chenshi.empty()) where = where && db::equal_to("chenshi", request.chenshi);
  if (!request.chqy.empty()) where = where && db::equal_to("chqy", request.chqy);
  // The first-level category is left out of this test on purpose, since it has a kept total of its
  // own. With sort_name alone this is true; with sort_name and sheng together it is false.
  const bool at_most_a_category = request.product_name.empty() && request.csort_name.empty() &&
                                  request.sheng.empty() && request.dlid.empty() && request.chenshi.empty() &&
                                  request.chqy.empty();
  if (!at_most_a_category) {
    // No kept total fits such a combination, and the one for all products would give too many
    // pages.
    list.total = {};
  } else if (!request.sort_name.empty()) {
    // The group is the same value the equality test above uses, so the total counts the rows the
    // list shows.
    list.total = {.kept = &shop::products_by_category_count,
                  .group = {Variant(request.sort_name)},
                  .more_groups = {},
                  .blocks = &shop::products_by_category_by_time};
  }
  // Newest first by default.
  if (request.type.empty()) {
    list.query.by_time = db::TimeOrder{"day"};
  } else {
    list.query.order = order_of(request.type);
  }
  return list;
}

// The search form posts only a product name, so a new search starts from the whole list and drops
// the category, the region and the order.
void write_product_list(frame::Html& out, db::Database& database, const ProductListRequest& request,
                        const frame::ListDeclaration& products) {
  out.raw("<link href=\"inc/css.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
          "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
          "<body background=\"../xsnews/images/bg.gif\">\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
          "<td height=\"27\" align=\"center\" background=\"Image/lan1.gif\" class=\"t2\">"
          "点击相应<font color=red>分类名</font>可列出<font color=red>该类</font>下的所有商品</td></tr></table>\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\"><tr bgcolor=\"#B0CBE6\">"
          "<td><form name=\"searchuser\" method=\"post\" action=\"admin_product_list.asp\">商品名:"
          "<input name=\"product_name\" type=\"text\" class=\"form\" size=\"20\"> "
          "<input type=\"submit\" name=\"Submit\" value=\"搜索\"></form></td><td align=\"right\">");
  // The menu's categories come with the list's page, in one round trip.
  frame::ShownBeside shown =
      frame::show_list_beside(database, products, request.page, {shop::first_level_categories_read()});
  // One extra read was asked for, so its result is the front one. It is moved out and must not be
  // used again; the list's own part of the result is untouched.
  write_category_jump_menu(out, shop::first_level_categories(std::move(shown.beside.front())), request);
  out.raw("</td></tr></table>\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\" background=\"inc/admin_bg_1.gif\">\r\n"
          "<tr bgcolor=\"#6699CC\" background=\"Image/titlebg.gif\"><td>ID</td><td>代理ID</td><td>商品名</td><td>一级分类</td>"
          "<td>二级分类</td><td>销量</td><td>省份</td><td>城市</td><td>区域</td><td>状态</td><td colspan=\"2\">操作</td></tr>\r\n");

  // Writes the rows already read above, and must be given the same declaration they were read
  // with.
  frame::write_shown(out, products, shown.list);
  out.raw("</table>\r\n</body>\r\n</html>\r\n");
}

}  // namespace

// The order matters: the request is read first, the list is declared from it, the deletion runs,
// and only then is the list read and written.
void setup::admin_product_list() {
  frame::Page page = frame::open_page(*this);
  page.response.Write("\r\n\r\n");
  const ProductListRequest request = read_product_list_request(page.request);
  id = Variant(request.ids);
  Action = request.del;
  Variant file_system_class("Scripting.FileSystemObject");
  ObjInstalled = IsObjInstalled(file_system_class);

  frame::ListDeclaration products = product_list(request);
  // The key is the word the delete links send in "del". The lambda refers to this function's
  // request and page, so it has to run while they exist, as it does a few lines down.
  products.actions = {{"true", {frame::ActionIds::none, [&](const auto&) {
                                 // A deletion without ids does nothing and does not redirect, so
                                 // the list is shown as usual.
                                 if (request.ids.empty()) return;
                                 for (const std::string& piece : ids_to_delete(request.ids)) {
                                   // Every id gets its own Variant, so no call sees what an
                                   // earlier one may have left in its argument.
                                   Variant product(piece);
                                   DelProduct(product);
                                 }
                                 // The redirect replaces the deleting address in the browser, so
                                 // reloading does not send the deletion again. If the page's last
                                 // rows are gone, the list falls back to its last page.
                                 page.response.Redirect(list_link({{"page", text_of(request.page_sent)},
                                                                   {"sort_name", request.sort_name},
                                                                   {"csort_name", request.csort_name}})
                                                            .url());
                               }}}};
  // Comes before the list is read, so a deletion that does not redirect could not leave stale rows
  // on the page.
  frame::run_list_action(products, Action, "");

  frame::Html out(page.response);
  write_product_list(out, *page.database, request, products);
}

}  // namespace lanteva
