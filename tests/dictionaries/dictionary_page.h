// Driving the dictionary page in-process and reading back what it wrote:
// its alert, the rows of its list and the addresses of its links.
#pragma once

#include "support/page_fixture.h"
#include "support/page_reading.h"

#include <string>
#include <vector>

namespace lanteva::test_support {

class DictionaryPageTest : public PageTest {
 protected:
  // GET admin_ctiy.asp with these query keys.
  PageResult open(const TextPairs& query) const;
  // POST of an add form: the fields and "ok" = "添加" to the view's address.
  PageResult add(const TextPairs& query, TextPairs fields) const;

  // Entries straight into the table, oldest first; other columns stay ''.
  void store(const std::string& columns, const std::vector<std::vector<std::string>>& rows) const;
  long stored_rows(const std::string& where = "1 = 1", const db::Params& params = {}) const;
};

}  // namespace lanteva::test_support
