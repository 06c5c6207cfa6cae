// The review page "admin_product_bbs.asp": the reviews newest first, 18 a
// page, an optional search in their text, and the deletion of the ticked
// ones through deleteannounce.
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/list_kit.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"
#include "shop/kept_counts.h"

#include <string>

namespace lanteva {
namespace {

constexpr long page_size = 18;
constexpr const char* own_address = "admin_product_bbs.asp";

struct ReviewsRequest {
  std::int16_t page = 1;
  bool searches = false;  // "txtitle" sent non-empty, before trimming
  std::string search;
  bool deletes = false;
  std::string ticked;
};

// The page shown for a request and the count: below 1 is 1, a start past
// the count is the last page, and a start exactly at the count is page 1.
long normalised_page(long page, long count) {
  if (page < 1) page = 1;
  if ((page - 1) * page_size > count) page = count / page_size + (count % page_size != 0 ? 1 : 0);
  if (page > 1 && (page - 1) * page_size >= count) page = 1;
  return page;
}

void write_review_row(frame::Html& out, setup& component, const db::RecordSet& row) {
  Variant content = row["content"];
  out.raw("<tr bgcolor=\"#BBD1E8\"><td><p align=\"center\">")
      .text(row["id"])
      .raw("</p></td><td>")
      // cleaned: no markup of the text survives
      .text_area_markup("name=\"textarea\" id=\"textarea\" cols=\"45\" rows=\"5\"", text_of(component.html(content)))
      .raw("</td><td>")
      .text(row["user_id"])
      .raw("</td><td><a href=\"")
      .href({"../shop/showproduct.ASP", {{"id", text_of(row["downid"])}}})
      .raw("\" target=\"_blank\">点击查看详情</a></td><td><p align=\"center\">")
      .check_box("type=\"checkbox\" name=\"selAnnounce\"", row["id"], false)
      .raw("</p></td></tr>\r\n");
}

}  // namespace

// The alert is written whether or not the review was still there: the end
// the staff member asked for holds either way.
void setup::deleteannounce(Variant& id) {
  const auto database = frame::open_database(*this);
  if (const auto review = TryCLng(id)) {
    db::delete_rows(*database, "j_pvote", db::equal_to("id", *review));
  }
  frame::Html(*Response).raw("<SCRIPT language=JavaScript>alert('操作成功！评论已删除！');</SCRIPT>");
}

void setup::admin_product_bbs() {
  frame::Page page = frame::open_page(*this);
  ReviewsRequest request;
  request.page = TryCInt(page.request("page")).value_or(1);  // absent or not a number: the first page
  request.searches = !text_of(page.request("txtitle")).empty();
  request.search = Trim(text_of(page.request("txtitle")));
  request.deletes = !page.request("selAnnounce").is_empty();
  request.ticked = text_of(page.request("selAnnounce"));

  frame::Html out(page.response);
  out.raw("\r\n\r\n\r\n<html>\r\n<style type=\"text/css\">.STYLE1 {color: #FFFFFF}</style>\r\n"
          "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n<head><title>后台管理</title>"
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
          "<link href=\"inc/css.css\" rel=\"stylesheet\" type=\"text/css\"></head>\r\n");
  // Each ticked review in turn, each with its alert; a piece that is no id
  // deletes nothing but is answered all the same.
  if (request.deletes) {
    for (const std::optional<std::int32_t>& review : frame::ticked_pieces(request.ticked)) {
      Variant id = review ? Variant(*review) : Variant::null();
      deleteannounce(id);
    }
  }
  out.raw("<body background=\"../xsnews/images/bg.gif\">\r\n<p></p><p></p>\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
          "<td height=\"27\" align=\"center\" background=\"Image/lan1.gif\" class=\"t2\">商 品 评 论</td></tr></table>\r\n"
          "<form name=\"form1\" method=\"post\" action=\"?\">\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\">\r\n"
          "<tr><td width=\"6%\">ID</td><td width=\"61%\">评论内容</td><td width=\"11%\">评论者</td>"
          "<td width=\"13%\">所对应商品</td><td width=\"9%\"><input type=\"submit\" name=\"submit\" class=\"buttonface\" "
          "value=\"删 除\"></td></tr>\r\n"
          "<tr bgcolor=\"#F9FCFD\"><td colspan=\"5\" height=\"20\" bgcolor=\"#A9C6E2\">");

  frame::ListDeclaration reviews{
      .query = {"j_pvote", "id, content, user_id, downid", {}, "id"},
      .total = {.kept = &shop::reviews_count, .group = {}, .more_groups = {}, .blocks = &shop::reviews_in_blocks_count},
      .page_size = page_size,
      .shown_page = [](long asked, long total) { return total == 0 ? 1L : normalised_page(asked, total); },
      .row = [this](frame::Html& row_out, const db::RecordSet& row, const frame::ListShown&) {
        write_review_row(row_out, *this, row);
      },
      .when_empty = "<p align='center'> 还 没 有 任 何 评 论 </p>",
      .pager_when_empty = false,
      .after_rows = "<tr bgcolor=\"#F1F8FA\"><td colspan=\"5\" height=\"20\" background=\"Image/lan1.gif\" "
                    "bgcolor=\"#A9C6E2\">",
      .pager = frame::showpage_pager(own_address)};
  if (request.searches) {
    reviews.query.where = db::contains_pattern("content", request.search);
    reviews.total = {};
  }
  const frame::ListShown shown = frame::show_list(*page.database, reviews, request.page);
  if (shown.total != 0) {
    currentPage = Variant(static_cast<std::int32_t>(shown.page));
    reviews.pager(out, shown);  // above the rows as well
    out.raw("</td></tr>\r\n");
  }
  frame::write_shown(out, reviews, shown);
  out.raw("</td></tr>\r\n</table>\r\n</form>\r\n</body>\r\n</html>\r\n");
}

}  // namespace lanteva
