// The shop's page addresses, as its pages write them (relative to the
// back-office folder).
#pragma once

namespace lanteva::shop::address {

inline constexpr const char* categories = "admin_shopfl.asp";
inline constexpr const char* product_entry = "admin_addproduct.asp";
inline constexpr const char* product_edit = "admin_product_edit.asp";
inline constexpr const char* product_list = "admin_product_list.asp";
inline constexpr const char* product_gallery = "admin_product_pic.asp";
inline constexpr const char* agent_page = "dlzn.asp";

}  // namespace lanteva::shop::address
