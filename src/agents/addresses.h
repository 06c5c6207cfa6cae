// The addresses of the agent pages, as their links write them.
#pragma once

namespace lanteva::agents {

inline constexpr const char* agent_page = "dlzn.asp";
inline constexpr const char* agent_list_page = "admin_dlist.asp";
inline constexpr const char* directory_page = "admin_dlweb.asp";
inline constexpr const char* money_page = "admin_zjqq.asp";
inline constexpr const char* withdrawal_page = "admin_dltian.asp";

}  // namespace lanteva::agents
