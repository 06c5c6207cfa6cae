// The picture galleries "admin_pics.asp" (photos, pic) and
// "admin_picslj.asp" (second pictures, jl): every member's picture, 25 to a
// page, five to a row, newest member first, searchable by login name or
// id, with the removal of one picture. Twins but for the column.
#include "frame/escape.h"
#include "frame/html.h"
#include "frame/list_kit.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "members/member_pictures.h"
#include "platform/db/database.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <string>
#include <string_view>

namespace lanteva {
namespace members {
namespace {

struct Gallery {
  std::string_view address;
  db::SqlName column;           // a constant of the code, never from the request
  db::SqlLiteral has_picture;   // the rows whose column is not empty
  std::string_view lpic;        // what the delete link sends
  const db::KeptCount& listed;  // the members with this picture
  const db::KeptCount& listed_in_blocks;
};

const Gallery photos{"admin_pics.asp", "pic", "pic <> ''", "ppic", members_with_photo, members_with_photo_in_blocks};
const Gallery second_pictures{"admin_picslj.asp", "jl", "jl <> ''", "lp", members_with_second_picture,
                              members_with_second_picture_in_blocks};

constexpr std::int32_t pictures_per_page = 25;
constexpr int pictures_per_row = 5;

// The search of the form's two columns: the login name holding the text,
// or the id holding it among its digits (text with anything but digits
// names no id). Any other column means no search.
db::Condition search_condition(std::string_view select, const std::string& keyname) {
  if (keyname.empty()) return {};
  if (select == "j_name") return db::contains_text("j_name", keyname);
  if (select != "j_id") return {};
  if (!is_digits(keyname)) return {"1 = 0", {}};
  // Digits only: nothing in the pattern needs an escape.
  return {"CAST(j_id AS TEXT) LIKE ? ESCAPE '\\'", {Variant("%" + keyname + "%")}};
}

std::string page_head() {
  return "<html>\r\n<head>\r\n"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
         "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
         "<title>会员照片管理</title>\r\n</head>\r\n<body>\r\n"
         "<table width=\"660\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\">\r\n"
         "<tr><td class=\"t2\" background=\"Image/lan1.gif\" height=\"25\">搜索会员照片</td></tr>\r\n"
         "<tr><td>请输入搜索会员照片的条件：用户名或ID，点编辑可以推荐会员或审核会员非法信息！</td></tr>\r\n"
         "<tr><td><form name=\"form1\" method=\"post\" action=\"?action=search\">关键词："
         "<input type=\"text\" name=\"keyname\"> 条件：<select name=\"select\">"
         "<option value=\"j_name\" selected>用户名</option><option value=\"j_id\">用户数字ID</option></select> "
         "<input type=\"submit\" name=\"Submit\" value=\" 确 认 搜 索 \"></form></td></tr>\r\n"
         "<tr><td>&nbsp;</td></tr>\r\n</table>\r\n";
}

void write_picture_cell(frame::Html& out, const db::RecordSet& row, const Gallery& gallery, std::int32_t page) {
  const std::string id = text_of(row["j_id"]);
  const std::string name = text_of(row["j_name"]);
  const std::string question = "您确定要删除<< " + name + "上传的图片 >>";
  out.raw("<div align=\"center\"><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"
          "<tr><td width=\"120\" height=\"120\"><img src=\"");
  out.text(row[gallery.column.text()]).raw("\" width=\"120\" height=\"140\" border=\"0\"></td></tr>");
  out.raw("<tr><td align=\"center\"><a href=\"ls_list.asp?id=").raw(id).raw("\">[").text(name).raw("]</a> ");
  out.raw("<a href=\"").raw(gallery.address).raw("?action=delphoto&amp;page=").raw(std::to_string(page));
  out.raw("&amp;id=").raw(id).raw("&amp;lpic=").raw(gallery.lpic).raw("\" onclick=\"return confirm('");
  out.text(frame::js_string_escape(question)).raw("')\">[删除]</a></td></tr></table></div>");
}

// The removal of the delete link. The page passes the picture named by lpic,
// never a deletion of the member, whatever else the request carries.
void remove_listed_picture(setup& component, db::Database& database) {
  const std::int32_t member = CLng(Variant(Trim(text_of(component.Request->QueryString("id")))));
  const PictureRemoval removal = removal_asked("", text_of(component.GGG(Variant("lpic"))));
  Variant file_system("Scripting.FileSystemObject");
  const bool installed = component.IsObjInstalled(file_system);
  component.ObjInstalled = installed;
  if (!installed) {
    frame::Html(*component.Response).raw("<script>alert('服务器不支持！ ');</script>");
    return;
  }
  remove_pictures(database, *component.Server, member, removal);
}

// The gallery's pictures, five to a line, searched by the request; the
// action "delphoto" removes the one its link names.
frame::ListDeclaration gallery_list(setup& component, db::Database& database, const Gallery& gallery) {
  const host::Request& request = *component.Request;
  frame::ListDeclaration pictures{
      .query = {"j_user", "j_id, j_name, " + gallery.column.quoted(), db::Condition(gallery.has_picture), "j_id"},
      .total = {.kept = &gallery.listed, .group = {}, .more_groups = {}, .blocks = &gallery.listed_in_blocks},
      .page_size = pictures_per_page,
      .past_the_last = frame::PastTheLast::last_page,
      .row = [&gallery](frame::Html& out, const db::RecordSet& row, const frame::ListShown& shown) {
        write_picture_cell(out, row, gallery, static_cast<std::int32_t>(shown.page));
      },
      .grid = {.per_line = pictures_per_row,
               .line_open = "<tr>",
               .line_close = "</tr>\r\n",
               .cell_open = "<td width=\"20%\" valign=\"top\">",
               .cell_close = "</td>",
               .fill_last_line = true},
      .when_empty = "<tr><td align=\"center\">找不到任何图片 </td></tr>\r\n",
      .after_rows = "</table>\r\n<table width=\"660\" border=\"0\" align=\"center\" cellpadding=\"0\" "
                    "cellspacing=\"0\" background=\"Image/forumHeaderBackground.gif\" bgcolor=\"#F1F3F5\">\r\n<tr>",
      .pager = frame::group_pager({.address = std::string(gallery.address),
                                   .first_cell = "<td height=\"28\">",
                                   .lone_cell = "<td height=\"28\"></td>"}),
      .actions = {{"delphoto", {frame::ActionIds::none, [&component, &database](const auto&) {
                                  remove_listed_picture(component, database);
                                }}}}};
  const std::string keyname = Trim(text_of(request("keyname")));
  if (const db::Condition search = search_condition(text_of(request("select")), keyname); !search.text().empty()) {
    pictures.query.where = pictures.query.where && search;
    pictures.total = {};
  }
  return pictures;
}

void write_gallery(setup& component, db::Database& database, const frame::ListDeclaration& pictures) {
  host::Response& response = *component.Response;
  response.Write(page_head());
  // Read only now: a page number out of range stops the page here.
  const Variant page_value = component.Request->QueryString("page");
  const std::int32_t page = text_of(page_value).empty() ? 1 : CInt(page_value);

  frame::Html out(response);
  out.raw("<table width=\"660\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\">\r\n");
  frame::write_list(out, database, pictures, page);
  out.raw("</tr>\r\n</table>\r\n</body>\r\n</html>\r\n");
}

void run_gallery(setup& component, const Gallery& gallery) {
  frame::Page page = frame::open_page(component);
  db::Database& database = *page.database;
  const frame::ListDeclaration pictures = gallery_list(component, database, gallery);
  component.Action = Trim(text_of(component.Request->QueryString("action")));
  frame::run_list_action(pictures, component.Action, "");
  write_gallery(component, database, pictures);
}

}  // namespace
}  // namespace members

void setup::admin_pics() { members::run_gallery(*this, members::photos); }
void setup::admin_picslj() { members::run_gallery(*this, members::second_pictures); }

}  // namespace lanteva
