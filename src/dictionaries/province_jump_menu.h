// The province jump menu of the region filters: "==省份==" and one option
// per ProvinceList name, each option's value the address to load.
#pragma once

#include "platform/gbk.h"

#include <string>
#include <string_view>

namespace lanteva::dictionaries {

// The options alone: "==省份==" leads to none_address, a province P to
// province_address followed by P percent-encoded in GBK. The option equal to
// chosen_province is marked selected; the placeholder never is.
std::string province_options(std::string_view none_address, std::string_view province_address,
                             std::string_view chosen_province);

// The menu of the dictionary page's view `action` ("ctiy", "ctiyqy",
// "school"), loading the view without or with the key "sheng". Made and
// encoded once for each view and choice, since it is the same on every view.
const EncodedText& ProvinceJumpMenu(std::string_view action, std::string_view chosen_province);

}  // namespace lanteva::dictionaries
