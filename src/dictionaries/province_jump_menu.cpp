#include "dictionaries/province_jump_menu.h"

#include "dictionaries/province_list.h"
#include "frame/escape.h"
#include "platform/gbk.h"

namespace lanteva::dictionaries {

std::string province_options(std::string_view none_address, std::string_view province_address,
                             std::string_view chosen_province) {
  std::string html = "<option value=\"" + frame::html_escape(none_address) + "\">==省份==</option>\n";
  for (const std::string_view province : ProvinceList) {
    html += "<option value=\"" +
            frame::html_escape(std::string(province_address) + percent_encode_gbk(province)) + "\"";
    if (province == chosen_province) html += " selected";
    html += ">" + std::string(province) + "</option>\n";
  }
  return html;
}

std::string ProvinceJumpMenu(std::string_view action, std::string_view chosen_province) {
  const std::string view_address = "admin_ctiy.asp?action=" + std::string(action);
  return "<select size=\"1\" id=\"id1\" name=\"sh\" onchange=\"FP_jumpMenu(this,'window',false)\">\n" +
         province_options(view_address, view_address + "&sheng=", chosen_province) + "</select>";
}

}  // namespace lanteva::dictionaries
