// What a new or changed password must be before its digest is stored: as
// long as the form's own check asks, and made of characters the site's
// digest can tell apart (it reads each character's code page 936 code, so
// any character that code page lacks would count as "?").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva::settings {

// The shortest password each form's check in the browser lets through.
inline constexpr std::size_t shortest_own_password = 4;
inline constexpr std::size_t shortest_set_password = 6;

// The message that says why the password cannot be stored, or nothing when
// it can. Length counts characters as the pages do.
std::optional<std::string> password_refusal(std::string_view password, std::size_t shortest);

}  // namespace lanteva::settings
