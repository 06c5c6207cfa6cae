// Driving the dictionary page in-process and reading back what it wrote:
// its alert, the rows of its list and the addresses of its links.
#pragma once

#include "support/page_fixture.h"

#include <string>
#include <vector>

namespace lanteva::test_support {

using Cells = std::vector<std::string>;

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

// What the page wrote ahead of its "<html>": the add's alert, or "" when none.
std::string ahead_of_page(const PageResult& page);
// The cells of each entry row of the bordered list (header row left out),
// tags stripped, character references as written.
std::vector<Cells> list_rows(const std::string& body);
// The href values of the links whose address contains `part`, as written.
std::vector<std::string> links_containing(const std::string& body, const std::string& part);
// The footer's markup: from "记录总数:" to the end of its cell.
std::string footer_of(const std::string& body);

}  // namespace lanteva::test_support
