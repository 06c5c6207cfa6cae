/*
 * Takes the agent named by the session, then reads that agent's full row by id; if either step
 * finds nothing, it redirects to sign-in.
 */
#include "agent_office/sign_in.h"

#include "agents/agent_account.h"
#include "frame/signed_in.h"

namespace lanteva::agent_office {

std::optional<db::RecordSet> agent_sign_in_test(frame::Page& page) {
  std::optional<db::RecordSet> row;
  if (const auto agent = frame::signed_in_agent(*page.database, page.session)) {
    row = agents::find_agent(*page.database, agent->id);
  }
  if (!row) page.response.Redirect(sign_in_page);
  return row;
}

}  // namespace lanteva::agent_office
