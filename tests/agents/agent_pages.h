// Page tests of the agent pages: agents, their sub-site rows and ledger,
// a staff visitor, and a fixed clock.
#pragma once

#include "frame/md5.h"
#include "platform/date_time.h"
#include "support/back_office.h"
#include "support/page_fixture.h"

#include <string>

namespace lanteva::test_support {

// Holds the state the page tests share: one staff account, a clock that stands still and helpers
// that write rows straight into the tables. A test seeds through the add methods, runs a page
// through visit, then reads the tables back through value, balance or ledger.
class AgentPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // A skip in the base only returns from the base's SetUp, so without this check the lines below
    // would go on to use the database of a skipped test.
    if (IsSkipped()) return;
    set_clock([] { return now(); });
    add_staff_account(db(), "boss", "1");
    db().execute("UPDATE j_web SET webdlyuf = '100', webgq = '30' WHERE sysid = 1");
  }
  void TearDown() override {
    // The clock is set outside the fixture's own members, so the fixed one is taken out here,
    // before the base tears down.
    set_clock({});
    PageTest::TearDown();
  }

  // Tests count their ranges from this moment: 29 days before it is 11 April 2024.
  static DateTime now() { return *DateTime::from_parts(2024, 5, 10, 14, 30, 0); }
  static DateTime days_from_now(int days) { return DateAdd("d", days, now()); }

  // An agent of Shanghai's Pudong with a balance, as add_agent_account
  // makes it; its id.
  std::int32_t add_agent(const std::string& name, int balance = 0, const Variant& registered = Variant::null()) {
    // The login name gets a "u_" prefix while adname keeps the bare name. Without a registered
    // argument adtime is stored as Null.
    return static_cast<std::int32_t>(db().insert(
        "INSERT INTO j_admin (juser, pass, dj, adname, adsheng, adqdl, adqy, adje, adtime) "
        "VALUES (?, ?, 'yes', ?, '上海', '上海', '浦东', ?, ?)",
        {Variant("u_" + name), Variant(frame::md5_digest("pw")), Variant(name), Variant(balance), registered}, "id"));
  }
  void open_until(std::int32_t agent, DateTime start, DateTime end) {
    db().execute("UPDATE j_admin SET addlkey = 1, adtimea = ?, adtimeb = ? WHERE id = ?",
                 {Variant(start), Variant(end), Variant(agent)});
  }
  long long add_sub_site(const std::string& agent_key, const std::string& prefix, const std::string& province = "上海",
                         const std::string& city = "上海", const std::string& district = "浦东") {
    return db().insert(
        "INSERT INTO j_web (webdlid, webdlurl, webdlsheng, webdlshi, webdlqy, webmyurl, webpina, webtel) "
        "VALUES (?, ?, ?, ?, ?, 'example.com', '3', '021-555')",
        {Variant(agent_key), Variant(prefix), Variant(province), Variant(city), Variant(district)}, "webid");
  }

  // Needs the account that SetUp adds, since each call runs the page in a session made for "boss".
  PageResult visit(const char* method, const TextPairs& query, const TextPairs& form = {}) const {
    PageRequest request;
    request.query = query;
    request.form = form;
    return run_page(method, request, staff_session(db(), "boss"));
  }

  Variant value(const std::string& sql, const db::Params& params = {}) const { return db().scalar(sql, params); }
  std::string balance(std::int32_t agent) const {
    return text_of(value("SELECT adje FROM j_admin WHERE id = ?", {Variant(agent)}));
  }
  // The ledger as "dlid sheng ctiy addr money jc qiangshi rq" lines.
  std::string ledger() const {
    std::string lines;
    // Ascending id fixes the order of the lines, so a test can compare the whole text.
    for (auto row = db().query("SELECT * FROM j_pmoney ORDER BY id"); !row.eof(); row.move_next()) {
      for (const char* column : {"dlid", "sheng", "ctiy", "addr", "money", "jc", "qiangshi", "rq"}) {
        lines += text_of(row[column]) + (std::string(column) == "rq" ? "\n" : " ");
      }
    }
    return lines;
  }
};

}  // namespace lanteva::test_support
