// The single-agent page "dlzn.asp": recharge, opening or renewal, password
// reset and the sub-site save, each tested in that order and each on its
// own, then the agent's page when the request names one. Every action
// works on agent rows only, never on a staff account.
#include "agents/addresses.h"
#include "agents/agent_account.h"
#include "agents/agent_page_view.h"
#include "agents/money_actions.h"
#include "agents/sub_site.h"
#include "frame/ids.h"
#include "frame/page.h"
#include "platform/vb_text.h"

namespace lanteva {
namespace {

struct AgentPageRequest {
  std::string id, dlcz, czje, dlkd, gm, pasid, ppss;
  bool asks_sub_site_save = false;
  std::string sub_site_agent;  // the query string's id alone
  agents::SubSiteValues sub_site_values;
};

}  // namespace

void setup::admin_dlzn() {
  frame::Page page = frame::open_page(*this);
  db::Database& database = *page.database;
  AgentPageRequest request;
  for (auto [key, value] : {std::pair{"id", &request.id}, {"dlcz", &request.dlcz}, {"czje", &request.czje},
                            {"dlkd", &request.dlkd}, {"gm", &request.gm}, {"pasid", &request.pasid},
                            {"ppss", &request.ppss}}) {
    *value = text_of(GGG(Variant(key)));
  }
  request.asks_sub_site_save = text_of(page.request.Form("ok")) == " 设 置 ";
  if (request.asks_sub_site_save) {
    request.sub_site_agent = Trim(text_of(page.request.QueryString("id")));
    request.sub_site_values = agents::read_sub_site_values(page.request);
  }

  frame::Html out(page.response);
  agents::write_agent_page_head(out);
  const agents::AgentFees fees = agents::read_agent_fees(database);
  if (!request.dlcz.empty() && !request.czje.empty()) {
    out.raw(agents::recharge_agent(database, request.dlcz, request.czje));
  }
  if (!request.dlkd.empty() && !request.gm.empty()) {
    out.raw(agents::open_agency(database, request.dlkd, request.gm, fees.monthly_fee));
  }
  if (!request.pasid.empty() && !request.ppss.empty()) {
    out.raw(agents::reset_agent_password(database, request.pasid, request.ppss));
  }
  if (request.asks_sub_site_save) {
    const std::string then = std::string(agents::agent_page) + "?id=" + request.sub_site_agent;
    if (frame::parse_id(request.sub_site_agent)) {
      out.raw(agents::save_sub_site(database, request.sub_site_agent, request.sub_site_values, then));
    }
  }

  if (const auto agent_id = frame::parse_id(request.id)) {
    if (const auto agent = agents::find_agent(database, *agent_id)) {
      agents::write_agent_page(out, *agent_id, *agent, fees,
                               agents::find_sub_site(database, agents::agent_key(*agent_id)));
    }
  }
}

}  // namespace lanteva
