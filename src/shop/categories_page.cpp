// The category page "admin_shopfl.asp": add a category at either level,
// delete one, and the whole tree. Adds and deletes run before the page is
// written, so the refusal of a taken name ends the reply on its own.
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/page.h"
#include "shop/addresses.h"
#include "shop/categories.h"

#include <optional>
#include <string>

namespace lanteva {
namespace {

// One request's fields, read before anything is written or changed. Adding and deleting have
// separate flags, so the handler tests each on its own.
struct CategoryRequest {
  bool add = false;
  std::string first_level_name, parent, second_level_name;
  bool del = false;
  // Kept apart from id because the two answer different questions: whether an id was sent at all,
  // and whether it could be parsed. The handler deletes by id only when both hold.
  bool delete_by_id = false;  // "id" sent non-empty
  std::optional<std::int32_t> id;
  std::string delete_name;
};

// Writes one category as a table of its own, for either level. The colour, indent, icon, level and
// question go out raw, so they must be ready-made markup from the caller; the stored name goes
// through text and the link through href. The question also sits inside a single-quoted script
// string, so it must not contain a single quote.
void write_category_line(frame::Html& out, const char* colour, const char* indent, const char* icon,
                         const std::string& name, const char* level, const frame::Link& delete_link,
                         const char* question) {
  out.raw("<table width=\"600\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"1\"><tr bgcolor=\"")
      .raw(colour)
      .raw("\"><td width=\"61%\" height=\"22\">")
      .raw(indent)
      .raw("<img src=\"")
      .raw(icon)
      .raw("\" width=\"15\" height=\"15\">")
      .text(name)
      .raw("</td><td width=\"12%\">")
      .raw(level)
      .raw("</td><td width=\"8%\">&nbsp;</td><td width=\"8%\"><a href=\"")
      .href(delete_link)
      .raw("\" onClick=\"return confirm('")
      .raw(question)
      .raw("')\">删除</a></td><td width=\"11%\">&nbsp;</td></tr></table>\r\n");
}

void write_category_page(frame::Html& out, db::Database& database) {
  // Read once and used twice, for the parent menu of the second form and for the tree below it, so
  // both show the same categories in the same order.
  const auto first_level = shop::first_level_categories(database);
  out.raw("<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n</head>\r\n"
          "<body background=\"../xsnews/images/bg.gif\">\r\n"
          "<table width=\"600\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">"
          "<tr><td height=\"27\" align=\"center\" background=\"Image/lan1.gif\" class=\"t2\">商 品 分 类</td></tr>"
          "</table>\r\n"
          "<table width=\"600\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\">\r\n"
          "<tr><td width=\"25%\" background=\"Image/titlebg.gif\" bgcolor=\"#FFCC33\" class=\"STYLE6\">添加一级分类</td>"
          "<td><form name=\"form1\" method=\"post\" action=\"admin_shopfl.asp?add=yes\">"
          "<input name=\"sort_name\" type=\"text\" size=\"20\"> <input type=\"submit\" value=\"添 加\"></form></td></tr>\r\n"
          "<tr><td background=\"Image/titlebg.gif\" bgcolor=\"#FFCC33\" class=\"STYLE6\">添加二级分类</td>"
          "<td><form name=\"form2\" method=\"post\" action=\"admin_shopfl.asp?add=yes\">"
          "<select name=\"sor\"><option value=\"\" selected>请选择一级分类</option>");
  // The option's value is the category name, not its id, because add_category stores the parent by
  // name.
  for (const shop::Category& category : first_level) {
    out.raw("<option value=\"").text(category.name).raw("\">").text(category.name).raw("</option>");
  }
  out.raw("</select> <input name=\"csort_name\" type=\"text\" size=\"20\"> <input type=\"submit\" value=\"添 加\">"
          "</form></td></tr>\r\n"
          "<tr><td class=\"STYLE3\"><font color=\"#6699CC\">分类名称</font></td><td>&nbsp;</td></tr>\r\n</table>\r\n");
  // A first-level link carries the name, which makes the handler remove the children too; a
  // second-level link carries the id and removes a single row.
  for (const shop::Category& category : first_level) {
    write_category_line(out, "#B0CBE6", "&nbsp;&nbsp;", "../fzdl/inc/11.gif", category.name, "一级分类",
                        {shop::address::categories, {{"name", category.name}, {"del", "yes"}}},
                        "您确定删除吗?此操作将不能恢复！包括二级分类。");
    // Runs one query for each first-level category, so a tree with 8 of them takes 9 reads in all.
    for (const shop::Category& child : shop::second_level_categories(database, category.name)) {
      write_category_line(out, "#E8F1FF", "&nbsp;&nbsp;&nbsp;&nbsp;", "../fzdl/inc/-.gif", child.name, "二级分类",
                          {shop::address::categories, {{"id", std::to_string(child.id)}, {"del", "yes"}}},
                          "您确定删除吗?此操作将不能恢复!");
    }
  }
  out.raw("<table width=\"600\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">"
          "<tr><td height=\"20\" background=\"Image/forum_footer.gif\">&nbsp;</td></tr></table>\r\n</body>\r\n");
}

}  // namespace

// Reads the request, then adds, then deletes, and reads the tree last, so the page shows the
// result of its own changes.
void setup::admin_shopfl() {
  frame::Page page = frame::open_page(*this);
  CategoryRequest request;
  request.add = text_of(page.request("add")) == "yes";
  // The first form sends only sort_name, the second sends sor and csort_name. Both post the same
  // add=yes, so add_category tells the levels apart by which of these are filled.
  request.first_level_name = text_of(GGG("sort_name"));
  request.parent = text_of(GGG("sor"));
  request.second_level_name = text_of(GGG("csort_name"));
  request.del = text_of(page.request("del")) == "yes";
  request.delete_by_id = !text_of(page.request("id")).empty();
  request.id = frame::parse_id(text_of(GGG("id")));
  request.delete_name = text_of(page.request("name"));

  page.response.Write("\r\n");
  if (request.add) {
    const std::string refusal =
        shop::add_category(*page.database, request.first_level_name, request.parent, request.second_level_name);
    // Nothing of the page has been written yet except the line break above, so the refusal script
    // stands without the page around it. An empty refusal covers both a stored category and an add
    // with nothing to store, and the page follows in either case.
    if (!refusal.empty()) {
      page.response.Write(refusal);
      page.response.End();
    }
  }
  // The two deletes are independent tests: a request with both an id and a name runs both. An id
  // that does not parse deletes nothing, and the page is shown as usual.
  if (request.del && request.delete_by_id && request.id) shop::delete_category(*page.database, *request.id);
  if (request.del && !request.delete_name.empty()) {
    shop::delete_first_level_category(*page.database, request.delete_name);
  }

  frame::Html out(page.response);
  write_category_page(out, *page.database);
}

}  // namespace lanteva
