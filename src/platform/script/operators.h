// The script language's operators on values: arithmetic, concatenation,
// comparison and the logical/bitwise operators. Null on either side gives
// Null; a value that does not convert raises VbError as the language would.
#pragma once

#include "platform/variant.h"

#include <string_view>

namespace lanteva::script {

// symbol: + - * / \ ^ Mod & = <> < > <= >= And Or Xor Eqv Imp (names in any case).
Variant apply_binary(std::string_view symbol, const Variant& left, const Variant& right);
Variant negate(const Variant& value);
Variant logical_not(const Variant& value);

}  // namespace lanteva::script
