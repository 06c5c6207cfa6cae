// The one-statement evaluator behind setup::Execute: a small part of the
// host's script language (literals, operators, Dim, assignment and calls of
// the language's pure functions) over variables of its own. It holds no
// object of the page and creates none, so a statement cannot reach outside it.
#pragma once

#include "platform/variant.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanteva::script {

class StatementRunner {
 public:
  // Runs one statement (a trailing comment or line break is fine). Raises
  // ScriptError for a statement that does not parse, names a refused or
  // unknown function, or fails while it runs.
  void run(std::string_view statement);

  // A variable's value; Empty for one never set, as the language reads it.
  Variant value_of(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, Variant>> variables_;
};

}  // namespace lanteva::script
