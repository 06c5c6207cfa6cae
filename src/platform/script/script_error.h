// What the statement runner raises for a statement it cannot or will not run.
#pragma once

#include <stdexcept>

namespace lanteva::script {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lanteva::script
