// The city view ("ctiy"): cities by province. The chosen province is the one
// state the view carries: menu, hidden field, list filter and every link.
#include "dictionaries/dictionary_view.h"
#include "dictionaries/kept_counts.h"
#include "dictionaries/province_jump_menu.h"

namespace lanteva::dictionaries {
namespace {

void write_add_form(const ViewContext& view) {
  const std::string& province = view.request.province;
  view.out
      .raw("<form name=\"form1\" method=\"post\" action=\"admin_ctiy.asp?action=ctiy\">\n"
           "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" background=\"Image/bj3.jpg\">\n"
           "<tr>\n"
           "<td><span class=\"back_rivelmot\">所属省份：</span></td>\n"
           "<td>")
      .raw(ProvinceJumpMenu("ctiy", province))
      .raw("</td>\n"
           "<td><span class=\"back_rivelmot\">所属城市：</span></td>\n"
           "<td><input name=\"fdian\" type=\"text\" size=\"20\">"
           "<input name=\"shengf\" type=\"hidden\" value=\"")
      .text(province)
      .raw("\"></td>\n"
           "<td><input type=\"submit\" name=\"ok\" id=\"ok\" value=\"添加\"></td>\n"
           "</tr>\n"
           "</table>\n"
           "</form>\n");
}

// The cities of the chosen province, or of every province; the footer's
// links keep the province.
frame::ListDeclaration cities_list(const ViewContext& view, frame::RowWriter row) {
  const std::string& province = view.request.province;
  std::vector<frame::LinkKey> keys{{"sheng", province}, {"action", "ctiy"}};
  if (province.empty()) {
    return dictionary_list("add_id, j_sheng, j_fdian", {"j_fdian <> '' AND j_sheng <> ''", {}}, {&cities_count, {}},
                           std::move(row), std::move(keys));
  }
  return dictionary_list("add_id, j_sheng, j_fdian", {"j_fdian <> '' AND j_sheng = ?", {Variant(province)}},
                         {&cities_by_province_count, {Variant(province)}}, std::move(row), std::move(keys));
}

}  // namespace

void write_city_view(const ViewContext& view) {
  // Delete and footer links carry the chosen province, not the row's, so
  // they lead back to the list they came from.
  const std::string& province = view.request.province;
  open_view(view);
  write_add_form(view);

  open_list(view,
            "<td class=\"back_rivelmot\">省份</td>"
            "<td class=\"back_rivelmot\">城市</td>"
            "<td class=\"back_rivelmot\" bgcolor=\"#EDF1F8\">城市管理</td>");
  const frame::ListDeclaration cities =
      cities_list(view, [&](frame::Html& out, const db::RecordSet& row, const frame::ListShown&) {
        out.raw("<tr><td>").text(row["j_sheng"]).raw("</td><td>").text(row["j_fdian"]);
        out.raw("</td><td align=\"center\">");
        write_delete_link(view, {{"sheng", province}}, row, "删除<span class=\"back_rivelmot\">城市</span>");
        out.raw("</td></tr>\n");
      });
  frame::write_list(view.out, view.database, cities, view.request.page);
  close_view(view);
}

}  // namespace lanteva::dictionaries
