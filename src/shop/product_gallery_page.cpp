// The picture gallery "admin_product_pic.asp": the products that have a
// picture, newest first, 25 a page in rows of five, a search on one of five
// columns, deletion through DelProduct, and a pager in groups of ten.
#include "frame/escape.h"
#include "frame/html.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"
#include "shop/addresses.h"
#include "shop/kept_counts.h"

#include <array>
#include <optional>
#include <string>

namespace lanteva {
namespace {

// A multiple of per_row, so that a full page fills its last line: 25 pictures make five lines of
// five.
constexpr long page_size = 25;
constexpr long per_row = 5;

// The key is what the request sends, the column is what the query uses, and the caption is what
// the menu shows.
struct SearchColumn {
  std::string_view key;
  db::SqlName column;
  std::string_view caption;
};

// The only columns a search may name; the request's "key" picks one of
// them and never reaches the statement itself.
constexpr std::array<SearchColumn, 5> search_columns{{
    {"product_name", "product_name", "商品名"},
    {"sheng", "sheng", "所在省份"},
    {"chenshi", "chenshi", "所在城市"},
    {"chqy", "chqy", "所在区域"},
    {"dlid", "dlid", "代理ID"},
}};

// Null for a key that is not in the table. The result points into a constant of static lifetime,
// so a request may hold on to it.
const SearchColumn* search_column_of(std::string_view key) {
  for (const SearchColumn& column : search_columns) {
    if (column.key == key) return &column;
  }
  return nullptr;
}

struct GalleryRequest {
  std::string action, id;
  std::int16_t page = 1;
  // Stays null when the request names no known column; users must test it before reading through
  // it.
  const SearchColumn* column = nullptr;
  std::string keyword;
};

// The action, id and page come from the address, the search terms from the posted form. The search
// form sends both at once, since it posts to an address with a query string.
GalleryRequest read_gallery_request(const host::Request& request) {
  GalleryRequest read;
  read.action = Trim(text_of(request.QueryString("action")));
  read.id = Trim(text_of(request.QueryString("id")));
  read.page = frame::requested_page(request.QueryString("page"));
  read.column = search_column_of(Trim(text_of(request.Form("key"))));
  read.keyword = Trim(text_of(request.Form("keyname")));
  return read;
}

void write_search_box(frame::Html& out) {
  out.raw("\r\n\r\n\r\n<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
          "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\"><title>会员照片管理</title></head>\r\n"
          "<table width=\"660\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\">\r\n"
          "<tr><td height=\"25\" align=\"center\" background=\"Image/lan1.gif\" class=\"t2\">搜索会员照片</td></tr>\r\n"
          "<tr><td bgcolor=\"#F1F3F5\">请输入搜索商品图片的条件</td></tr>\r\n"
          "<tr><td class=\"tabletd3\"><form name=\"form1\" method=\"post\" action=\"?action=search\">关键词："
          "<input name=\"keyname\" type=\"text\" id=\"keyname\" size=\"20\"> 条件：<select name=\"key\">");
  // The menu is built from the same table search_column_of consults, so each key offered here is
  // one it accepts. The table's texts are constants and go out raw.
  for (const SearchColumn& column : search_columns) {
    out.raw("<option value=\"").raw(column.key).raw("\"");
    if (column.key == "product_name") out.raw(" selected");
    out.raw(">").raw(column.caption).raw("</option>");
  }
  out.raw("</select> <input type=\"submit\" name=\"Submit\" value=\" 确 认 搜 索 \"></form></td></tr>\r\n"
          "<tr><td height=\"14\"></td></tr>\r\n</table>\r\n");
}

// Writes the content of one grid cell; the cell and line tags around it come from the grid in
// gallery_list.
void write_picture_box(frame::Html& out, const db::RecordSet& row, const frame::ListShown& shown) {
  // Goes into the delete link, so that the page shown after a deletion is the one the picture was
  // on.
  const long page = shown.page;
  const std::string name = text_of(row["product_name"]);
  // The caption is cut to five characters, while the confirmation shows the full name. That name
  // sits in a script string inside an HTML attribute, so it is escaped for the script first and
  // for HTML second; the browser undoes the two in the opposite order.
  out.raw("<table width=\"99\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
          "<td width=\"120\" height=\"120\" align=\"center\"><img src=\"")
      .text("../shop/pic/" + text_of(row["pic"]))
      .raw("\" width=\"120\" height=\"140\" border=\"0\"></td></tr><tr><td align=\"center\"><a href=\"")
      .href({shop::address::agent_page, {{"id", text_of(row["dlid"])}}})
      .raw("\">[")
      .text(Left(name, 5))
      .raw("]</a> <a href=\"")
      .href({shop::address::product_gallery,
             {{"action", "delphoto"}, {"id", text_of(row["id"])}, {"page", std::to_string(page)}}})
      .raw("\" onClick=\"return confirm('")
      .text("您确定要删除<< " + frame::js_string_escape(name) + ">>这件商品吗？")
      .raw("')\">[删除]</a></td></tr></table>");
}

// The products with a picture, five to a line, searched on the chosen
// column; the pager's links carry the column.
frame::ListDeclaration gallery_list(const GalleryRequest& request) {
  // Starts as the whole gallery with its kept total; the search below narrows it. The link key
  // falls back to "" because the column may be null.
  frame::ListDeclaration pictures{
      .query = {"j_product", "id, pic, product_name, dlid", {"pic <> ''", {}}, "id"},
      .total = {.kept = &shop::pictures_count, .group = {}, .more_groups = {}, .blocks = &shop::pictures_in_blocks_count},
      .page_size = page_size,
      .past_the_last = frame::PastTheLast::last_page,
      .row = write_picture_box,
      .grid = {.per_line = per_row,
               .line_open = "<tr>",
               .line_close = "</tr>\r\n",
               .cell_open = "<td width=\"20%\" valign=\"top\">",
               .cell_close = "</td>",
               .fill_last_line = true},
      .when_empty = "<tr><td>找不到任何图片 </td></tr>\r\n",
      .after_rows = "</table>\r\n<table width=\"660\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\" "
                    "background=\"Image/forumHeaderBackground.gif\" bgcolor=\"#F1F3F5\"><tr>",
      .pager = frame::group_pager({.address = std::string(shop::address::product_gallery),
                                   .link_keys = {{"key", std::string(request.column != nullptr ? request.column->key : "")}},
                                   .first_cell = "<td height=\"28\" align=\"center\">",
                                   .lone_cell = "<td></td>"}),
      .after_pager = "</tr></table>\r\n"};
  // Both parts are needed: a keyword with an unknown key, or a known key without a keyword, leaves
  // the gallery whole.
  if (!request.keyword.empty() && request.column != nullptr) {
    pictures.query.where = pictures.query.where && db::contains_pattern(request.column->column, request.keyword);
    // The kept total counts the whole gallery, so with a search it would promise pages that the
    // narrowed list does not have.
    pictures.total = {};
  }
  return pictures;
}

}  // namespace

void setup::admin_product_pic() {
  frame::Page page = frame::open_page(*this);
  const GalleryRequest request = read_gallery_request(page.request);
  Action = request.action;
  frame::ListDeclaration pictures = gallery_list(request);
  // The action's name is the one the delete link in write_picture_box sends. The lambda holds
  // references to this function's locals, so it must run before they go out of scope.
  pictures.actions = {{"delphoto", {frame::ActionIds::none, [&](const auto&) {
                                      id = Variant(request.id);
                                      DelProduct(id);
                                    }}}};
  // Runs before the list is read, so a deleted product is already missing from the page written
  // below.
  frame::run_list_action(pictures, Action, "");
  frame::Html out(page.response);
  write_search_box(out);
  // This table is closed by the "</table>" that opens after_rows in gallery_list; changing one
  // means changing the other.
  out.raw("<table width=\"660\" border=\"0\" align=\"center\" cellpadding=\"5\" cellspacing=\"0\" class=\"tabletd3\">\r\n");
  frame::write_list(out, *page.database, pictures, request.page);
}

}  // namespace lanteva
