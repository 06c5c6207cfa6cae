// The picture gallery "admin_product_pic.asp": the products that have a
// picture, newest first, 25 a page in rows of five, a search on one of five
// columns, deletion through DelProduct, and a pager in groups of ten.
#include "frame/escape.h"
#include "frame/html.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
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

constexpr long page_size = 25;
constexpr long per_row = 5;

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

const SearchColumn* search_column_of(std::string_view key) {
  for (const SearchColumn& column : search_columns) {
    if (column.key == key) return &column;
  }
  return nullptr;
}

struct GalleryRequest {
  std::string action, id;
  std::int16_t page = 1;
  const SearchColumn* column = nullptr;
  std::string keyword;
};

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
  for (const SearchColumn& column : search_columns) {
    out.raw("<option value=\"").raw(column.key).raw("\"");
    if (column.key == "product_name") out.raw(" selected");
    out.raw(">").raw(column.caption).raw("</option>");
  }
  out.raw("</select> <input type=\"submit\" name=\"Submit\" value=\" 确 认 搜 索 \"></form></td></tr>\r\n"
          "<tr><td height=\"14\"></td></tr>\r\n</table>\r\n");
}

void write_picture_box(frame::Html& out, const db::RecordSet& row, long page) {
  const std::string name = text_of(row["product_name"]);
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

void write_pager(frame::Html& out, long page, long pages, std::string_view key) {
  const auto to = [&](long target) {
    return frame::Link{shop::address::product_gallery, {{"page", std::to_string(target)}, {"key", std::string(key)}}};
  };
  const auto link = [&](long target, const char* title, const std::string& text) {
    out.raw("<a href=\"").href(to(target)).raw("\"");
    if (title != nullptr) out.raw(" title=\"").raw(title).raw("\"");
    out.raw(">").raw(text).raw("</a>");
  };
  if (page == 1) {
    out.raw("首页| 上一页| ");
  } else {
    link(1, nullptr, "首页");
    out.raw("|");
    link(page - 1, nullptr, "上一页");
    out.raw("|");
  }
  const long group = (page - 1) / 10;
  if (group == 0) {
    out.raw("&lt;&lt;&lt; ");
  } else {
    link(10 * group, "前10页", "<b>&lt;&lt;&lt;</b>");
    out.raw(" ");
  }
  for (long n = 10 * group + 1; n <= 10 * group + 10 && n <= pages; ++n) {
    if (n == page) {
      out.raw(" <b>").raw(std::to_string(n)).raw("</b> ");
    } else {
      link(n, nullptr, "<b>" + std::to_string(n) + "</b>");
      out.raw(" ");
    }
  }
  if (pages >= 10 * group + 11) {
    link(10 * group + 11, "后10页", "<b>&gt;&gt;&gt;</b>");
    out.raw(" ");
  } else {
    out.raw("&gt;&gt;&gt; ");
  }
  if (page < pages) {
    link(page + 1, nullptr, "下一页");
    out.raw("|");
    link(pages, nullptr, "末页");
    out.raw(" ");
  } else {
    out.raw("下一页|末页 ");
  }
}

void write_gallery(frame::Html& out, db::Database& database, const GalleryRequest& request) {
  out.raw("<table width=\"660\" border=\"0\" align=\"center\" cellpadding=\"5\" cellspacing=\"0\" class=\"tabletd3\">\r\n");
  frame::ListDeclaration pictures{.query = {"j_product", "id, pic, product_name, dlid", {"pic <> ''", {}}, "id"},
                                   .total = {.kept = &shop::pictures_count, .group = {}, .more_groups = {}, .blocks = &shop::pictures_in_blocks_count},
                                   .page_size = page_size};
  if (!request.keyword.empty() && request.column != nullptr) {
    pictures.query.where = pictures.query.where && db::contains_pattern(request.column->column, request.keyword);
    pictures.total = {};
  }
  frame::ListShown shown = frame::show_list(database, pictures, request.page, frame::PastTheLast::last_page);
  db::RecordSet& rows = shown.rows;
  const long pages = frame::page_count(static_cast<std::int32_t>(shown.total), page_size);
  const long page = pages == 0 ? 1 : shown.page;

  if (pages == 0) {
    out.raw("<tr><td>找不到任何图片 </td></tr>\r\n");
  } else {
    while (!rows.eof()) {
      out.raw("<tr>");
      for (long cell = 0; cell < per_row; ++cell) {
        out.raw("<td width=\"20%\" valign=\"top\">");
        if (!rows.eof()) {
          write_picture_box(out, rows, page);
          rows.move_next();
        }
        out.raw("</td>");
      }
      out.raw("</tr>\r\n");
    }
  }
  out.raw("</table>\r\n<table width=\"660\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\" "
          "background=\"Image/forumHeaderBackground.gif\" bgcolor=\"#F1F3F5\"><tr>");
  if (pages == 1) {
    out.raw("<td></td>");
  } else {
    out.raw("<td height=\"28\" align=\"center\">共 ")
        .raw(std::to_string(pages))
        .raw(" 页 当前为第 ")
        .raw(std::to_string(page))
        .raw("页</td><td align=\"center\">");
    write_pager(out, page, pages, request.column != nullptr ? request.column->key : "");
    out.raw("</td>");
  }
  out.raw("</tr></table>\r\n");
}

}  // namespace

void setup::admin_product_pic() {
  frame::Page page = frame::open_page(*this);
  const GalleryRequest request = read_gallery_request(page.request);
  Action = request.action;
  if (Action == "delphoto") {
    id = Variant(request.id);
    DelProduct(id);
  }
  frame::Html out(page.response);
  write_search_box(out);
  write_gallery(out, *page.database, request);
}

}  // namespace lanteva
