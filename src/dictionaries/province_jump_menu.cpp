/*
 * Builds the province drop-down, in which choosing an option loads the address it holds.
 * ProvinceJumpMenu reduces the chosen name to a known province or to none, then looks for a
 * finished menu under that action and choice. On a miss it has province_options write the options,
 * wraps them in the select element and keeps the encoded result for later calls.
 */
#include "dictionaries/province_jump_menu.h"

#include "dictionaries/province_list.h"
#include "frame/html.h"
#include "platform/gbk.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace lanteva::dictionaries {
namespace {

// The provinces as their links carry them, GBK percent-encoded once.
const std::array<std::string, 34>& encoded_provinces() {
  // Position i here matches position i of ProvinceList, which province_options relies on when it
  // walks both.
  static const std::array<std::string, 34> encoded = [] {
    std::array<std::string, 34> names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = percent_encode_gbk(ProvinceList[i]);
    return names;
  }();
  return encoded;
}

}  // namespace

std::string province_options(std::string_view none_address, std::string_view province_address,
                             std::string_view chosen_province) {
  frame::Html out;
  out.raw("<option value=\"").text(none_address).raw("\">==省份==</option>\n");
  for (std::size_t i = 0; i < ProvinceList.size(); ++i) {
    const std::string_view province = ProvinceList[i];
    out.raw("<option value=\"").text(std::string(province_address) + encoded_provinces()[i]).raw("\"");
    if (province == chosen_province) out.raw(" selected");
    out.raw(">").raw(province).raw("</option>\n");
  }
  return out.str();
}

const EncodedText& ProvinceJumpMenu(std::string_view action, std::string_view chosen_province) {
  // A choice that names no province selects nothing, as none does; so there
  // are at most 35 menus for each of the three views.
  const auto* chosen = std::find(ProvinceList.begin(), ProvinceList.end(), chosen_province);
  const std::string_view choice = chosen == ProvinceList.end() ? std::string_view() : *chosen;
  static std::mutex mutex;
  // Entries are never removed and each text sits behind its own pointer, so the returned reference
  // stays valid after the lock is released.
  static std::map<std::pair<std::string, std::string>, std::unique_ptr<EncodedText>, std::less<>> menus;
  std::lock_guard lock(mutex);
  auto& menu = menus[{std::string(action), std::string(choice)}];
  if (!menu) {
    const std::string view_address = "admin_ctiy.asp?action=" + std::string(action);
    menu = std::make_unique<EncodedText>(
        "<select size=\"1\" id=\"id1\" name=\"sh\" onchange=\"FP_jumpMenu(this,'window',false)\">\n" +
        province_options(view_address, view_address + "&sheng=", choice) + "</select>");
  }
  return *menu;
}

}  // namespace lanteva::dictionaries
