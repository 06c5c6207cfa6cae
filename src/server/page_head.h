// The head every page of the host's own begins with.
#pragma once

#include <string_view>

namespace lanteva::server {

inline constexpr std::string_view gb2312_page_head =
    "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n";

}  // namespace lanteva::server
