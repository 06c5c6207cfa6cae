// The district ("ctiyqy") and school ("school") views: entries hung under a
// city by its name. Province and city menus choose the city; the province
// only narrows the city menu, the city narrows the list.
#include "dictionaries/dictionary_view.h"
#include "dictionaries/kept_counts.h"
#include "dictionaries/province_jump_menu.h"
#include "dictionaries/region_queries.h"
#include "platform/db/sql_writer.h"

#include <algorithm>
#include <array>

namespace lanteva::dictionaries {
namespace {

struct CityEntryKind {
  std::string_view action;
  std::string_view field;  // the add form's name field
  db::SqlName column;      // the column that carries the entry
  std::string_view entry_header;
  std::string_view manage_header;
  std::string_view delete_text;
  const db::KeptCount* whole_kind;
  const db::KeptCount* by_city;
  db::SqlLiteral every_entry;   // the rows of any city with an entry
  db::SqlLiteral city_entries;  // the same for the city bound
};

const std::array<CityEntryKind, 2> city_entry_kinds = {{
    {"ctiyqy", "addr", "j_addr", "城市区域", "区域管理", "删除地区", &districts_count, &districts_by_city_count,
     "j_chenshi <> '' AND j_addr <> ''", "j_chenshi = ? AND j_addr <> ''"},
    {"school", "school", "j_school", "教 员 所 属 学 校", "学校管理", "删除学校", &schools_count, &schools_by_city_count,
     "j_chenshi <> '' AND j_school <> ''", "j_chenshi = ? AND j_school <> ''"},
}};

const CityEntryKind& kind_of(std::string_view action) {
  return *std::find_if(city_entry_kinds.begin(), city_entry_kinds.end(),
                       [&](const CityEntryKind& k) { return k.action == action; });
}

// Cities of the chosen province; "==城市==" stays selected as well, so the
// browser shows the chosen city, which comes after it.
void write_city_jump_menu(const ViewContext& view) {
  view.out.raw(
      "<select name=\"D1\" id=\"D\" style=\"WIDTH: 95%\" onchange=\"P_jumpMenu(this,'window',false)\">\n"
      "<option value=\"\" selected>==城市==</option>\n");
  for (const std::string& city : cities_of_province(view.database, view.request.province)) {
    view.out.raw("<option value=\"").href(view_link(view, {{"cty", city}, {"sheng", view.request.province}}));
    view.out.raw(city == view.request.city ? "\" selected>" : "\">").text(city).raw("</option>\n");
  }
  view.out.raw("</select>");
}

void write_add_form(const ViewContext& view, const CityEntryKind& kind) {
  view.out.raw("<form name=\"form1\" method=\"post\" action=\"")
      .href(view_link(view, {{"sheng", view.request.province}}))
      .raw("\">\n"
           "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" background=\"Image/bj3.jpg\">\n"
           "<tr>\n"
           "<td><span class=\"back_rivelmot\">所属省份：</span>")
      .raw(ProvinceJumpMenu(view.action, view.request.province))
      .raw("</td>\n"
           "<td>所属城市：");
  write_city_jump_menu(view);
  view.out
      .raw("</td>\n"
           "<td><span class=\"back_rivelmot\">所属城市：</span>"
           "<input name=\"")
      .raw(kind.field)
      .raw("\" type=\"text\" size=\"20\">"
           "<input name=\"chenshi\" type=\"hidden\" value=\"")
      .text(view.request.city)
      .raw("\"></td>\n"
           "<td><input type=\"submit\" name=\"ok\" id=\"ok\" value=\"添加\"></td>\n"
           "</tr>\n"
           "</table>\n"
           "</form>\n");
}

// The entries of the view's kind, of the chosen city or of every city,
// each row written by `row`; the footer's links keep the province and city.
frame::ListDeclaration entries_list(const ViewContext& view, const CityEntryKind& kind, frame::RowWriter row) {
  const std::string columns = "add_id, j_chenshi, " + kind.column.quoted() + " AS entry";
  std::vector<frame::LinkKey> keys{
      {"sheng", view.request.province}, {"action", std::string(view.action)}, {"cty", view.request.city}};
  if (view.request.city.empty()) {
    return dictionary_list(columns, kind.every_entry, {kind.whole_kind, {}}, std::move(row), std::move(keys));
  }
  const Variant city(view.request.city);
  return dictionary_list(columns, {kind.city_entries, {city}}, {kind.by_city, {city}}, std::move(row),
                         std::move(keys));
}

}  // namespace

void write_city_entry_view(const ViewContext& view) {
  const CityEntryKind& kind = kind_of(view.action);
  const std::string& province = view.request.province;
  const std::string& city = view.request.city;
  open_view(view);
  write_add_form(view, kind);

  open_list(view, "<td width=\"23%\" class=\"back_rivelmot\">所属城市</td>"
                  "<td width=\"60%\" class=\"back_rivelmot\">" + std::string(kind.entry_header) + "</td>"
                  "<td width=\"17%\" class=\"back_rivelmot\" bgcolor=\"#EDF1F8\">" +
                  std::string(kind.manage_header) + "</td>");
  const std::string delete_text = "<span class=\"back_rivelmot\">" + std::string(kind.delete_text) + "</span>";
  const frame::ListDeclaration entries =
      entries_list(view, kind, [&](frame::Html& out, const db::RecordSet& row, const frame::ListShown&) {
        out.raw("<tr><td>").text(row["j_chenshi"]).raw("</td><td>").text(row["entry"]);
        out.raw("</td><td align=\"center\">");
        write_delete_link(view, {{"sheng", province}, {"cty", city}}, row, delete_text);
        out.raw("</td></tr>\n");
      });
  frame::write_list(view.out, view.database, entries, view.request.page);
  close_view(view);
}

}  // namespace lanteva::dictionaries
