// Order lines and their payment holds: what the order pages share.
#pragma once

#include "platform/db/database.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lanteva::shop {

// The two bulk clean-ups of the order list. Neither deletes a line whose
// order still has a payment hold: that line is the only way to its refund.
// Each is one statement, so a line is tested and deleted in one step.
void delete_invalid_lines(db::Database& database);
void delete_settled_lines(db::Database& database);

// A remark as the staff member typed it, from its stored form: html
// doubled each apostrophe and wrote each CR as "<br>"; undoing those two
// steps lets a save without edits store the remark unchanged.
std::string remark_as_typed(const std::string& stored);

// The seller cells of a page of order lines, read in one statement: the
// name of each account the lines' dlid values name. A dlid that names no
// account ("admin", not a number, an account deleted) has no entry. The
// statement names `places` keys (a page's lines), so one plan serves it.
std::map<std::int32_t, std::string> seller_names(db::Database& database, const std::vector<std::string>& dlids,
                                                 std::size_t places);

}  // namespace lanteva::shop
