/*
 * Finds an agent's row by id and gives ids and stored times the text form other code uses.
 */
#include "agents/agent_account.h"

namespace lanteva::agents {

std::optional<db::RecordSet> find_agent(db::Database& database, std::int32_t id) {
  db::RecordSet row = database.query("SELECT * FROM j_admin WHERE id = ? AND dj = 'yes'", {Variant(id)});
  if (row.eof()) return std::nullopt;
  return row;
}

std::string agent_key(std::int32_t id) { return std::to_string(id); }

std::string date_part(const Variant& stored) {
  const std::string text = text_of(stored);
  // With no blank, find gives npos and the whole text stays.
  return text.substr(0, text.find(' '));
}

}  // namespace lanteva::agents
