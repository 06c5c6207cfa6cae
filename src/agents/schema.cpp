#include "agents/subsystem.h"

#include "agents/agent_list.h"
#include "agents/kept_counts.h"
#include "agents/ledger_days.h"

namespace lanteva::agents {

// The agent columns of j_admin (staff rows leave them empty), the province
// of a sub-site row of j_web, and the agents' money ledger j_pmoney, whose
// rows are only ever added. adje is whole yuan; adtimeb stays Null until
// the first opening. The indexes serve the agent list (dj, its order by
// adtime), the lookups of a sub-site by agent and by prefix, and the
// ledger's filters by agent and by day.
std::vector<db::SchemaStep> schema() {
  return {
      {"agents.1",
       R"sql(
ALTER TABLE j_admin ADD COLUMN adname TEXT;
ALTER TABLE j_admin ADD COLUMN adsheng TEXT;
ALTER TABLE j_admin ADD COLUMN adqdl TEXT;
ALTER TABLE j_admin ADD COLUMN adqy TEXT;
ALTER TABLE j_admin ADD COLUMN addz TEXT;
ALTER TABLE j_admin ADD COLUMN admobile TEXT;
ALTER TABLE j_admin ADD COLUMN adtel TEXT;
ALTER TABLE j_admin ADD COLUMN adzhj TEXT;
ALTER TABLE j_admin ADD COLUMN admsn TEXT;
ALTER TABLE j_admin ADD COLUMN adqq TEXT;
ALTER TABLE j_admin ADD COLUMN admail TEXT;
ALTER TABLE j_admin ADD COLUMN adje INTEGER NOT NULL DEFAULT 0;
ALTER TABLE j_admin ADD COLUMN addlkey INTEGER NOT NULL DEFAULT 0;
ALTER TABLE j_admin ADD COLUMN adtimea {datetime};
ALTER TABLE j_admin ADD COLUMN adtimeb {datetime};
ALTER TABLE j_admin ADD COLUMN adtime {datetime};
CREATE INDEX j_admin_dj_adtime ON j_admin (dj, adtime);
ALTER TABLE j_web ADD COLUMN webdlsheng TEXT;
CREATE INDEX j_web_webdlid ON j_web (webdlid);
CREATE INDEX j_web_webdlurl ON j_web (webdlurl);
CREATE TABLE j_pmoney (
  id {key},
  dlid TEXT, sheng TEXT, ctiy TEXT, addr TEXT,
  money {money} NOT NULL DEFAULT 0,
  jc TEXT, qiangshi TEXT,
  rq {datetime}
);
CREATE INDEX j_pmoney_dlid ON j_pmoney (dlid);
CREATE INDEX j_pmoney_rq ON j_pmoney (rq);
)sql"},
      // The agents' withdrawal requests: filed by the agent back office,
      // marked remitted ("yes") by the head office; listed oldest first.
      {"agents.2",
       R"sql(
CREATE TABLE j_tian (
  id {key},
  dl_id INTEGER NOT NULL,
  tianye INTEGER NOT NULL DEFAULT 0,
  xianjin INTEGER NOT NULL DEFAULT 0,
  kaihuhang TEXT, zhanghao TEXT,
  tian TEXT NOT NULL DEFAULT 'no',
  tiantime {datetime} DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX j_tian_tiantime ON j_tian (tiantime);
)sql"},
      // The money view's day totals, each row tagged with the key of the
      // request that made it (qxkey) and the time it was made, so rows a
      // failed request left behind can be cleared.
      {"agents.3",
       R"sql(
CREATE TABLE j_pmonjc (
  id {key},
  qxkey TEXT NOT NULL,
  moneyj {money} NOT NULL DEFAULT 0,
  moneyc {money} NOT NULL DEFAULT 0,
  dtime {datetime},
  qxtime {datetime}
);
CREATE INDEX j_pmonjc_qxkey ON j_pmonjc (qxkey, id);
CREATE INDEX j_pmonjc_qxtime ON j_pmonjc (qxtime);
)sql"},
      // The ledger and its day totals exact to four decimals (adje and the
      // withdrawal amounts are whole yuan already).
      {.id = "agents.4",
       .ddl = "",
       .exact_money = {{"j_pmoney", "money"}, {"j_pmonjc", "moneyj"}, {"j_pmonjc", "moneyc"}}},
      // The agent list in its own order read from an index, and its totals
      // kept: all agents, and the opened and not-opened ones.
      {.id = "agents.5",
       .ddl = "CREATE INDEX j_admin_agent_order ON j_admin (dj, (adtime IS NULL), adtime DESC, id DESC);",
       .counts = {agents_count, agents_by_opening_count}},
      // The money view's agent grid, newest first, kept by blocks of ids
      // so that its deep pages start without walking the rows before them.
      {.id = "agents.6", .ddl = "", .counts = {agents_in_blocks_count}},
      // The withdrawal desk's order, oldest first, from an index, and its
      // total kept.
      {.id = "agents.7",
       .ddl = "CREATE INDEX j_tian_list_order ON j_tian (tiantime, id);",
       .counts = {withdrawals_count}},
      // The sub-site directory newest first by region from indexes, its
      // totals kept, and the whole directory kept by blocks of ids.
      {.id = "agents.8",
       .ddl = R"sql(
CREATE INDEX j_web_by_province ON j_web (webdlsheng, webid);
CREATE INDEX j_web_by_city ON j_web (webdlsheng, webdlshi, webid);
CREATE INDEX j_web_by_district ON j_web (webdlsheng, webdlshi, webdlqy, webid);
)sql",
       .counts = {sub_sites_by_province_count, sub_sites_by_city_count, sub_sites_by_district_count,
                  sub_sites_placed_count, sub_sites_placed_in_blocks_count}},
      // The agent list, in all and by opening, and the withdrawal desk kept
      // by time for their deep pages.
      {.id = "agents.9", .ddl = "", .counts = {agents_by_time, agents_by_opening_by_time, withdrawals_by_time}},
      // The ledger kept per day and per selection of the money view, so
      // its chart and its total read a few rows a day, its deep pages a
      // few a block.
      ledger_days_step("agents.10"),
  };
}

}  // namespace lanteva::agents
