/*
 * Runs the collection page and single members of its component in-process, prepares the rows they
 * work on, and cuts the returned HTML into pieces that tests can compare. SetUp makes one
 * application and one session per test, and open and call hand both to each request, so what one
 * request leaves there is visible to the next. item_rows and view_of work on the body text alone
 * and need no database. FixedClock supplies the time that the page sees meanwhile.
 */
#include "collection_page.h"

#include "platform/host/application.h"
#include "platform/host/session.h"

namespace lanteva::test_support {

FixedClock::FixedClock(DateTime at) : at_(at) { set(at); }
FixedClock::~FixedClock() { set_clock({}); }
void FixedClock::set(DateTime at, int millisecond) {
  at_ = {at, millisecond};
  // The installed clock reads at_ through this object, so a later set takes effect at once and the
  // object must stay alive while the program asks for the time.
  set_precise_clock([this] { return at_; });
}

DateTime at(int year, int month, int day, int hour, int minute, int second) {
  // The result is dereferenced without a test, so the parts must form a real date and time.
  return *DateTime::from_parts(year, month, day, hour, minute, second);
}

void CollectionPageTest::SetUp() {
  PageTest::SetUp();
  // A skip in the base SetUp returns from that function alone, so it has to be checked here before
  // the connection string is used.
  if (IsSkipped()) return;
  application_ = make_test_application(connection_string());
  session_ = make_test_session();
}

PageResult CollectionPageTest::open(const TextPairs& query, const TextPairs& form,
                                    const TextPairs& server_variables) const {
  PageRequest request;
  request.query = query;
  request.form = form;
  request.server_variables = server_variables;
  // Both fetch settings are read from the fixture at the time of the request, so a test changes
  // them before it calls open.
  request.fetch_private_addresses = fetch_from_loopback_;
  request.fetch_deadline = fetch_deadline_;
  return run_page_for_test(connection_string(), "admin_caijie", request, session_, application_);
}

PageResult CollectionPageTest::call(const char* method, const TextPairs& query) const {
  PageRequest request;
  request.address = "/vemo/admin_denglu/admin_caijie.asp";
  request.query = query;
  return run_page_for_test(connection_string(), method, request, session_, application_);
}

std::int32_t CollectionPageTest::add_item(const std::string& name, std::int32_t channel, std::int32_t column,
                                          std::int32_t stop_item) const {
  // Tests rely on these fixed values, above all the last run at 2024-03-01 09:30:00. The columns
  // not named here are left to their defaults.
  return static_cast<std::int32_t>(db().insert(
      "INSERT INTO J_NC_NewsItem (ItemName, SiteUrl, ChannelID, ClassID, StopItem, Encoding, RemoveCode, lastime, "
      "RemoteListUrl, FindListCode, FindInfoCode, strReplace) VALUES (?, 'http://news.example/', ?, ?, ?, 'gb2312', "
      "'1|1|0|0|0|0|0|0|0|0|0|', ?, 'http://news.example/list.html', '0$$$0', '0$$$0', '')",
      {name, channel, column, stop_item, Variant(at(2024, 3, 1, 9, 30, 0))}, "ItemID"));
}

void CollectionPageTest::add_channel(std::int32_t id, const std::string& lm, const std::string& lm2) const {
  db().execute("INSERT INTO j_lm (id, lm, lm2) VALUES (?, ?, ?)", {id, lm, lm2});
}

long CollectionPageTest::items() const { return CLng(db().scalar("SELECT COUNT(*) FROM J_NC_NewsItem")); }

namespace {

// Entities are left as they are, so an escaped name such as 甲&lt;b&gt; keeps its escapes and
// differs from one written as markup.
std::string strip_tags(const std::string& html) {
  std::string text;
  bool in_tag = false;
  for (char c : html) {
    if (c == '<') in_tag = true;
    else if (c == '>') in_tag = false;
    else if (!in_tag) text += c;
  }
  return text;
}

}  // namespace

std::vector<Cells> item_rows(const std::string& body) {
  std::vector<Cells> rows;
  for (std::size_t start = body.find("<tr"); start != std::string::npos; start = body.find("<tr", start + 1)) {
    const std::size_t end = body.find("</tr>", start);
    const std::string row = body.substr(start, end - start);
    // The checkbox named emID marks an item row; header, button and paging rows lack it and are
    // passed over.
    if (row.find("name=\"emID\"") == std::string::npos) continue;
    Cells cells;
    for (std::size_t cell = row.find("<td"); cell != std::string::npos; cell = row.find("<td", cell + 1)) {
      const std::size_t open_end = row.find('>', cell);
      const std::size_t close = row.find("</td>", open_end);
      // The text starts after the > of the opening tag, so attributes do not count. A cell holding
      // just a checkbox becomes an empty string, which is why expected rows begin with "".
      cells.push_back(strip_tags(row.substr(open_end + 1, close - open_end - 1)));
    }
    rows.push_back(cells);
  }
  return rows;
}

std::string view_of(const std::string& body) {
  const std::string menu_end = "系统缓存清理</a></td></tr>\r\n</table>\r\n";
  const std::size_t start = body.find(menu_end);
  // A reply without the menu, such as a bare script, is returned whole.
  if (start == std::string::npos) return body;
  std::string view = body.substr(start + menu_end.size());
  const std::string closing = "\r\n</body>\r\n</html>\r\n\r\n";
  // The closing tags are cut when they are the very end; a reply that stopped early keeps its full
  // text.
  if (view.ends_with(closing)) view.resize(view.size() - closing.size());
  return view;
}

}  // namespace lanteva::test_support
