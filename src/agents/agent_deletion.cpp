/*
 * Deletes an agent in stages: check the id and row, pass each product to DelProduct, read the
 * products again, then remove account and sub-site rows together. delid holds the agent's key
 * before the first DelProduct call.
 */
#include "agents/agent_deletion.h"

#include "agents/agent_account.h"
#include "frame/ids.h"
#include "frame/member_table.h"
#include "frame/page.h"
#include "platform/db/database.h"
#include "platform/db/sql_writer.h"

#include <optional>

namespace lanteva::agents {
namespace {

db::RecordSet products_of(db::Database& database, const std::string& key) {
  return database.query("SELECT id FROM j_product WHERE dlid = ? ORDER BY id", {Variant(key)});
}

}  // namespace

DeletionOutcome delete_agent(setup& component, std::string_view agent_text) {
  const std::optional<std::int32_t> agent = frame::parse_id(agent_text);
  if (!agent) return DeletionOutcome::no_agent;
  const auto database = frame::open_database(component);
  if (!find_agent(*database, *agent)) return DeletionOutcome::no_agent;
  const std::string key = agent_key(*agent);
  component.delid = Variant(key);

  for (db::RecordSet product = products_of(*database, key); !product.eof(); product.move_next()) {
    Variant file_system("Scripting.FileSystemObject");
    const bool installed = component.IsObjInstalled(file_system);
    component.ObjInstalled = installed;
    // A product skipped here keeps its row, so the second read below ends in products_left with
    // the account untouched.
    if (!installed) continue;
    // The shop's own deletion, reached by name like every member.
    Arguments arguments{product["id"]};
    call_member(component, "DelProduct", arguments);
  }
  // Asks the table itself, since the loop keeps no result from DelProduct.
  if (!products_of(*database, key).eof()) return DeletionOutcome::products_left;

  database->transaction([&](db::Session& session) {
    // The dj test keeps a staff row with this id out of the delete.
    db::delete_rows(session, "j_admin", db::all_equal({{"id", *agent}, {"dj", "yes"}}));
    db::delete_rows(session, "j_web", db::equal_to("webdlid", key));
  });
  return DeletionOutcome::deleted;
}

}  // namespace lanteva::agents
