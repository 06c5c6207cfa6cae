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

db::RecordSet read_cities(const ViewContext& view) {
  const std::string& province = view.request.province;
  if (province.empty()) {
    return read_list_page(view, "add_id, j_sheng, j_fdian", {"j_fdian <> '' AND j_sheng <> ''", {}},
                          cities_count);
  }
  return read_list_page(view, "add_id, j_sheng, j_fdian", {"j_fdian <> '' AND j_sheng = ?", {Variant(province)}},
                        cities_by_province_count, {Variant(province)});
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
  db::RecordSet cities = read_cities(view);
  for (; !cities.eof(); cities.move_next()) {
    view.out.raw("<tr><td>").text(cities["j_sheng"]).raw("</td><td>").text(cities["j_fdian"]);
    view.out.raw("</td><td align=\"center\">");
    write_delete_link(view, {{"sheng", province}}, cities, "删除<span class=\"back_rivelmot\">城市</span>");
    view.out.raw("</td></tr>\n");
  }
  close_list(view);

  write_list_footer(view, cities, {{"sheng", province}, {"action", "ctiy"}});
  close_view(view);
}

}  // namespace lanteva::dictionaries
