// GGG and ChkNum as plain functions, for code that holds the request but
// not the component.
#pragma once

#include "platform/host/request.h"
#include "platform/variant.h"

#include <cstdint>
#include <string_view>

namespace lanteva::frame {

// A non-blank query-string value wins over the form's, both trimmed; spaces
// alone count as absent, so the result is Empty rather than "".
Variant ggg(const host::Request& request, std::string_view key);

// A whole number of 32 bits; anything that does not convert reads as 0.
std::int32_t chk_num(const Variant& value);

}  // namespace lanteva::frame
