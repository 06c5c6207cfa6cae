// Reading back what a page wrote: the rows of its bordered list, the
// addresses of its links, its list footer.
#pragma once

#include "support/page_fixture.h"

#include <optional>
#include <string>
#include <vector>

namespace lanteva::test_support {

using Cells = std::vector<std::string>;

// What the page wrote ahead of its "<html>": the add's alert, or "" when none.
std::string ahead_of_page(const PageResult& page);
// The cells of each entry row of the bordered list (header row left out),
// tags stripped, character references as written.
std::vector<Cells> list_rows(const std::string& body);
// The href values of the links whose address contains `part`, as written.
std::vector<std::string> links_containing(const std::string& body, const std::string& part);
// The query (as written, percent-encoded) of the address a collection
// run's page goes to next: its last timed script or refresh; nothing on
// the page that ends the run.
std::optional<std::string> next_run_query(const std::string& body);
// The footer's markup: from "记录总数:" to the end of its cell.
std::string footer_of(const std::string& body);
// What a browser sends for the first text field, hidden field or text area
// named `name`: its value or content with the character references
// decoded, a text area's first line break dropped; nothing when the page
// has no such control.
std::optional<std::string> sent_value(const std::string& body, const std::string& name);

}  // namespace lanteva::test_support
