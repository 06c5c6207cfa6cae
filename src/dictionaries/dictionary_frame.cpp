/*
 * Writes the dictionary page around one view, in three calls that must run in order: head, chosen
 * view, tail. The head leaves a table cell open for the view, and the tail closes it. One table of
 * views feeds both the menu and the dispatch, so each menu link carries a key the dispatch can
 * find.
 */
#include "dictionaries/dictionary_frame.h"

#include "dictionaries/dictionary_view.h"

#include <array>

namespace lanteva::dictionaries {
namespace {

// The key serves as the link's "action" value and is handed to the writer, so one writer can serve
// several keys and tell them apart by it.
struct View {
  std::string_view action;
  std::string_view caption;
  ViewWriter write;
};

// In menu and dispatch order.
constexpr std::array<View, 12> views = {{
    {"ctiy", "城市", write_city_view},
    {"ctiyqy", "地区", write_city_entry_view},
    {"guoji", "国藉", write_single_column_view},
    {"guolei", "身份", write_identity_view},
    {"school", "学校", write_city_entry_view},
    {"km", "科目", write_single_column_view},
    {"nomey", "收费", write_single_column_view},
    {"birthday", "年龄", write_single_column_view},
    {"nj", "年级", write_single_column_view},
    {"kuochen", "课程", write_single_column_view},
    {"zzmm", "政治", write_single_column_view},
    {"waiyutc", "语言", write_single_column_view},
}};

// Both menus load the chosen option's address into the named window; the
// address is assigned, never evaluated as script.
constexpr std::string_view head =
    "<html>\n"
    "<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\n"
    "<script language=\"JavaScript\" type=\"text/javascript\">\n"
    "function FP_jumpMenu(el,frm,sel) {\n"
    "  var href = el.options[el.selectedIndex].value;\n"
    "  if (sel) el.selectedIndex = 0;\n"
    "  if (frm == '_new') window.open(href); else window[frm].location = href;\n"
    "}\n"
    "function P_jumpMenu(el,frm,sel) {\n"
    "  var href = el.options[el.selectedIndex].value;\n"
    "  if (sel) el.selectedIndex = 0;\n"
    "  if (frm == '_new') window.open(href); else window[frm].location = href;\n"
    "}\n"
    "</script>\n"
    "</head>\n";

// Closes, from the inside out, what write_frame_head leaves open: the view's cell, row and table,
// then the outer ones. A change to the nesting there needs the same change here.
constexpr std::string_view tail =
    "</td></tr></table></td>\n"
    "</tr>\n"
    "</table>\n"
    "</body>\n"
    "</html>\n";

std::string menu_links() {
  std::string links;
  for (const View& view : views) {
    // Links are still empty only before the first view, so the separator stands between entries
    // and never at either end.
    if (!links.empty()) links += " | ";
    links += "<a href=\"admin_ctiy.asp?action=" + std::string(view.action) + "\" class=\"td_rivelmot\">" +
             std::string(view.caption) + "</a>";
  }
  return links;
}

}  // namespace

void write_frame_head(host::Response& response) {
  const std::string body_start =
      "<body background=\"Image/bg.gif\">\n"
      "<table width=\"85%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"
      "<tr><td height=\"27\"></td></tr></table>\n"
      "<table width=\"620\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\n"
      "<tr>\n"
      "<td width=\"17%\" height=\"28\" background=\"Image/forumHeaderBackground.gif\">"
      "<font color=\"#3399FF\">网站配置：</font></td>\n"
      "<td width=\"83%\" background=\"Image/forumHeaderBackground.gif\">" + menu_links() + "</td>\n"
      "</tr>\n"
      "<tr>\n"
      "<td colspan=\"2\"><table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
      "<td width=\"17%\" height=\"54\" valign=\"top\">\n";
  response.Write(head);
  response.Write(std::string_view(body_start));
}

// The comparison is case-sensitive and trims nothing: "school" reaches write_city_entry_view,
// while "School" writes nothing between head and tail. The context holds references to the local
// out and to the request, so a view must not keep it after returning.
void write_chosen_view(host::Response& response, db::Database& database,
                       const DictionaryRequest& request) {
  for (const View& view : views) {
    if (view.action == request.action) {
      frame::Html out(response);
      view.write(ViewContext{out, database, request, view.action});
      return;
    }
  }
}

void write_frame_tail(host::Response& response) {
  response.Write(tail);
}

}  // namespace lanteva::dictionaries
