// The identity view ("guolei"): teacher identities, each with one of four
// categories, shown as tick boxes that belong to no form.
#include "dictionaries/dictionary_view.h"
#include "dictionaries/kept_counts.h"

#include <array>

namespace lanteva::dictionaries {
namespace {

// One choice of the add form and one tick box of the list. The value is both what the radio button
// posts as fenlei and what j_fenlei is compared with, so changing it detaches rows already stored.
// Only the list uses list_width.
struct IdentityCategory {
  int value;
  std::string_view label;
  std::string_view list_width;
};

// With the 31% name cell the four widths come to 87%, which leaves 13% for the delete cell. A
// fifth category would also need the colspan of 4 in the form and of 5 in the list header raised.
constexpr std::array<IdentityCategory, 4> identity_categories = {{
    {1, "在校大学生", "15%"},  // UniversityStudent
    {2, "在职教师", "15%"},    // InServiceTeacher
    {3, "外藉教员", "13%"},    // ForeignTeacher
    {4, "海外归国", "13%"},    // OverseasReturnee
}};

// No radio button starts out checked, while the identity rule of add_entry applies only when
// shenfei and fenlei are both non-empty.
void write_add_form(const ViewContext& view) {
  std::string choices;
  for (const IdentityCategory& category : identity_categories) {
    choices += "<td><input type=\"radio\" name=\"fenlei\" value=\"" + std::to_string(category.value) +
               "\">" + std::string(category.label) + "</td>\n";
  }
  view.out.raw(
      "<form name=\"form1\" method=\"post\" action=\"admin_ctiy.asp?action=guolei\">\n"
      "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" background=\"Image/bj3.jpg\">\n"
      "<tr>\n"
      "<td rowspan=\"2\"><span class=\"back_rivelmot\">身份添加：</span></td>\n"
      "<td rowspan=\"2\"><input name=\"shenfei\" type=\"text\" size=\"20\"></td>\n"
      "<td colspan=\"4\" align=\"center\">所 属 类 别</td>\n"
      "<td rowspan=\"2\"><input type=\"submit\" name=\"ok\" id=\"ok\" value=\"添加\"></td>\n"
      "</tr>\n"
      "<tr>\n" + choices +
      "</tr>\n"
      "</table>\n"
      "</form>\n");
}

std::string category_boxes(const Variant& stored_category) {
  std::string cells;
  for (const IdentityCategory& category : identity_categories) {
    // A Null category compares as neither equal nor unequal and ticks nothing; nor does 0, the
    // column's default. A stored 3 ticks only the third box.
    const bool ticked = vb_equals(stored_category, Variant(category.value)).value_or(false);
    cells += "<td width=\"" + std::string(category.list_width) + "\" nowrap><input type=\"checkbox\"" +
             (ticked ? " checked" : "") + ">" + std::string(category.label) + "</td>";
  }
  return cells;
}

}  // namespace

void write_identity_view(const ViewContext& view) {
  open_view(view);
  write_add_form(view);

  open_list(view,
            "<td colspan=\"5\" class=\"back_rivelmot\">教 员 身 份</td>"
            "<td class=\"back_rivelmot\" bgcolor=\"#EDF1F8\">身份管理</td>");
  // The list condition must pick the same rows as identities_count, or the total would disagree
  // with the rows shown.
  const frame::ListDeclaration identities = dictionary_list(
      "add_id, j_shenfen, j_fenlei", {"j_shenfen <> ''", {}}, {&identities_count, {}},
      [&view](frame::Html& out, const db::RecordSet& row, const frame::ListShown&) {
        // The stored name goes through text() to be escaped; the category cells are ready-made
        // markup from fixed labels, so they go out raw.
        out.raw("<tr><td width=\"31%\">").text(row["j_shenfen"]).raw("</td>");
        out.raw(category_boxes(row["j_fenlei"])).raw("<td align=\"center\">");
        write_delete_link(view, {}, row, "<span class=\"back_rivelmot\">删除身份</span>");
        out.raw("</td></tr>\n");
      },
      {{"action", "guolei"}});
  frame::write_list(view.out, view.database, identities, view.request.page);
  close_view(view);
}

}  // namespace lanteva::dictionaries
