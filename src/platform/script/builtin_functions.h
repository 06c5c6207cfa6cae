// The script language's own pure functions that a statement may call (text,
// conversion and number functions), and the names a statement may not reach:
// object creation, nested evaluation and anything outside the evaluator.
#pragma once

#include "platform/variant.h"

#include <optional>
#include <string_view>
#include <vector>

namespace lanteva::script {

bool is_builtin_function(std::string_view name);
bool is_refused_name(std::string_view name);

// Raises ScriptError for a wrong number of arguments, VbError for a value the
// function cannot take. The caller has checked is_builtin_function.
Variant call_builtin(std::string_view name, const std::vector<Variant>& arguments);

}  // namespace lanteva::script
