// Order lines and their payment holds: what the order pages share.
#pragma once

#include "platform/db/database.h"

#include <cstdint>
#include <optional>
#include <string>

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

// The seller cell's text: "admin" for the head office, the agent's name,
// or nothing when no account has the id.
std::optional<std::string> seller_name(db::Database& database, const std::string& dlid);

}  // namespace lanteva::shop
