// Execute: one statement of the script language, for host pages.
#include "frame/setup.h"
#include "platform/script/statement_runner.h"

#include <exception>

namespace lanteva {

// A fresh evaluator each time, with no object of the page. Whatever goes
// wrong (a statement that does not parse, a refused call, a run-time error)
// is ignored: the caller goes on as if it had run, and nothing is written.
void setup::Execute(Variant& strExecute) {
  try {
    script::StatementRunner runner;
    runner.run(text_of(strExecute));
  } catch (const std::exception&) {
  }
}

}  // namespace lanteva
