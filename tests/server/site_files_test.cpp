// Every page the component registers, walked over the real server with
// rows in every main table: each picture, stylesheet and script it names
// inside the site answers, and is the kind of file its name says. A page
// that writes the symbol fonts links a stylesheet that supplies them.
#include "frame/md5.h"
#include "platform/gbk.h"
#include "server/loopback.h"
#include "subsystems.h"
#include "support/fixture_http_server.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace lanteva {
namespace {

using test_support::LoopbackServer;
using test_support::text_of_gbk;
using test_support::Visitor;

// An address as the browser resolves it against the page's; the query and
// the fragment are dropped, "." and ".." segments folded.
std::string resolved(const std::string& page, std::string name) {
  // Cut before the path is split, so that a slash or dots inside a query are not taken for
  // segments. With neither mark present, substr gets npos and keeps the whole name.
  name = name.substr(0, name.find_first_of("?#"));
  // A relative name replaces what follows the page's last slash: from /vemo/fzdl/shdl.asp the base
  // is /vemo/fzdl/.
  std::string path = name.starts_with("/") ? name : page.substr(0, page.rfind('/') + 1) + name;
  std::vector<std::string> segments;
  std::size_t start = 1;
  // The bound includes path.size() so that a trailing slash yields one last, empty segment: "/a/"
  // gives "a" and "", which join to "/a/" again.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    if (segment == "..") {
      // A ".." at the root has nothing to remove and is dropped, so the address never climbs above
      // the site.
      if (!segments.empty()) segments.pop_back();
    } else if (segment != "." && !(segment.empty() && end != path.size())) {
      // Empty segments inside the path are dropped and an empty last one is kept: "/a//b" becomes
      // "/a/b", while "/a/" stays as it is.
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& segment : segments) out += "/" + segment;
  return out.empty() ? "/" : out;
}

TEST(SiteFileAddressTest, NamesResolveAgainstThePageAsABrowserDoes) {
  // In the third case the base gives vemo and admin_denglu, the two ".." remove both, and the rest
  // of the name then builds the path anew from the root.
  const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
      {"/vemo/admin_denglu/ls_list.asp", "Image/lan1.gif", "/vemo/admin_denglu/Image/lan1.gif"},
      {"/vemo/admin_denglu/ls_list.asp", "../images/no.jpg", "/vemo/images/no.jpg"},
      {"/vemo/admin_denglu/a.asp", "../../vemo/fzdl/images/x.gif", "/vemo/fzdl/images/x.gif"},
      {"/vemo/fzdl/shdl.asp", "/inc/showpage.js?v=2", "/inc/showpage.js"},
      {"/my_index.asp", "./inc/../inc/css.css", "/inc/css.css"},
  };
  for (const auto& [page, name, address] : cases) EXPECT_EQ(resolved(page, name), address) << page << " " << name;
}

// The kinds of file the site serves as its own; anything else a page names
// (another page, an upload receiver) is no site file.
const std::map<std::string, std::string> file_signatures = {
    {".gif", "GIF89a"}, {".jpg", "\xFF\xD8\xFF"}, {".png", "\x89PNG"}, {".woff", "wOFF"}, {".css", ""},
    {".js", ""}};

std::string lowered(std::string text) {
  // Plain char may be signed, and tolower is undefined for negative values other than EOF, so each
  // byte passes through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Returns the extension with its dot, as the keys of file_signatures are written. A dot in a
// folder's name does not count: "/a.b/c" gives "".
std::string lower_extension(const std::string& address) {
  const auto dot = address.rfind('.');
  if (dot == std::string::npos || address.find('/', dot) != std::string::npos) return "";
  return lowered(address.substr(dot));
}

// The names a page asks the browser to load: src and background on any
// tag, a stylesheet's href. Links the visitor follows are not loaded.
std::vector<std::string> loaded_names(const std::string& body) {
  // Quoted values are matched as whole runs, so a ">" inside one does not end the tag. A letter
  // must follow the "<", which leaves out closing tags and comments.
  static const std::regex tag(R"(<([A-Za-z]+)((?:[^>"']|"[^"]*"|'[^']*')*)>)");
  // The raw string needs the delimiter re because the pattern itself contains a parenthesis
  // followed by a quote, which would end a plain one. Groups 2, 3 and 4 hold a double-quoted,
  // single-quoted and bare value.
  static const std::regex attribute(R"re(([A-Za-z-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re");
  std::vector<std::string> names;
  for (std::sregex_iterator t(body.begin(), body.end(), tag), end; t != end; ++t) {
    const std::string element = lowered((*t)[1]);
    // A named copy, because the inner iterator keeps pointing into the string it searches and a
    // temporary would be gone by the first step.
    const std::string attributes = (*t)[2];
    std::map<std::string, std::string> values;
    for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute); a != end; ++a) {
      // Just one of the three value groups takes part in a match. Asking matched, not whether the
      // text is empty, keeps src="" as an empty value.
      values[lowered((*a)[1])] = (*a)[2].matched ? (*a)[2] : (*a)[3].matched ? (*a)[3] : (*a)[4];
    }
    for (const char* key : {"src", "background"}) {
      if (values.contains(key)) names.push_back(values[key]);
    }
    // A missing rel or href reads as an empty string here. The empty name this may add is dropped
    // later by inside_the_site.
    if (element == "link" && values["rel"] == "stylesheet") names.push_back(values["href"]);
  }
  return names;
}

// The url(...) and @import names of a stylesheet.
std::vector<std::string> stylesheet_names(const std::string& css) {
  // Group 1 takes url(...) with or without quotes, including the one in "@import url(...)"; group
  // 2 takes the form "@import" followed directly by a quoted name.
  static const std::regex reference(R"re((?:url\(\s*["']?([^"')]+)["']?\s*\))|(?:@import\s+["']([^"']+)["']))re");
  std::vector<std::string> names;
  for (std::sregex_iterator r(css.begin(), css.end(), reference), end; r != end; ++r) {
    names.push_back((*r)[1].matched ? (*r)[1] : (*r)[2]);
  }
  return names;
}

// Turns away script and data addresses, full addresses and those starting with "//", which name
// another host. A single leading slash is a path on this site and passes.
bool inside_the_site(const std::string& name) {
  return !name.empty() && !name.starts_with("javascript:") && !name.starts_with("data:") &&
         name.find("://") == std::string::npos && !name.starts_with("//");
}

// Runs the component's pages with seeded rows and the repository's own site folder, and keeps two
// signed-in visitors, since staff pages and agents' pages need different sessions.
class SiteFilesTest : public test_support::MigratedEngineTest {
 protected:
  void SetUp() override {
    MigratedEngineTest::SetUp();
    remote.answer("/list.htm", {200, "Content-Type: text/html\r\n", "<html><body><a href=\"a.htm\">a</a></body></html>"});
    // Must come before the sign-ins below, which use the boss and agent1 accounts it inserts.
    seed_rows();
    test_support::LoopbackOptions options;
    options.fetch_policy.allow_private_addresses = true;  // the wizard reads the list page from `remote`
    server = std::make_unique<LoopbackServer>(component_registry(), connection_string(), options);
    // The pages' pictures, sheets and scripts are served from this copy. Without the recursive
    // option only the files at the top of the folder would be copied.
    std::filesystem::copy(std::filesystem::path(LANTEVA_SOURCE_DIR) / "site", server->assets_root(),
                          std::filesystem::copy_options::recursive);
    staff = signed_in("/vemo/admin_denglu/login.asp", "boss", "bosspw");
    agent = signed_in("/vemo/fzdl/inddl.asp?id=0", "agent1", "agentpw");
  }

  // One row or two in each main table, each of a kind that makes the lists
  // write their rows, their pictures and their footers.
  void seed_rows() {
    db().execute("UPDATE j_web SET webname = 'site', websefei = '10', webdlyuf = '100' WHERE sysid = 1");
    db().execute("INSERT INTO j_admin (juser, pass, dj) VALUES ('boss', ?, '1')", {frame::md5_digest("bosspw")});
    // The new id is kept because later rows and several views name the agent by it.
    agent_id = db().insert(
        "INSERT INTO j_admin (juser, pass, dj, adname, adsheng, adqdl, adqy, adje, adtimea, adtimeb, adtime) "
        "VALUES ('agent1', ?, 'yes', '代理甲', '江苏', '苏州', '姑苏', 300, '2024-01-01 00:00:00', "
        "'2030-01-01 00:00:00', '2024-01-01 00:00:00')",
        {frame::md5_digest("agentpw")}, "id");
    const std::string agent = std::to_string(agent_id);
    // Later rows refer to these two by the literal ids 1 and 2 (teid 1 goes with member1, j_id 2
    // with member2), so they must be the first rows of their table and stay in this order.
    for (const char* kind : {"1", "2"}) {
      db().execute(std::string("INSERT INTO j_user (j_f_s, j_name, j_namezhen, dateandtime, zj, pic, jl, chenshi, addr, "
                               "tteachtime, tj, rz, zt, vip) VALUES (") +
                   kind + ", 'member" + kind + "', '张三', '2024-03-01 09:00:00', 50, '', '', '苏州', '姑苏', '1|0', "
                   "1, 1, 1, 0)");
    }
    // The column is quoted because a bare use is a reserved word in some SQL dialects; "sort" and
    // "day" below are quoted in the same way.
    db().execute(
        "INSERT INTO j_xiaofei (j_te_id, \"use\", zong, leibie, reason, xf, use_time) "
        "VALUES ('1', 10, 60, 1, 1, '充值', '2024-03-02 10:00:00')");
    db().execute(
        "INSERT INTO j_addr (j_sheng, j_fdian, j_chenshi, j_addr, j_km, j_school, j_shenfen, j_fenlei) "
        "VALUES ('江苏', '苏州', '苏州', '姑苏', '数学', '一中', '教师', 0)");
    db().execute(
        "INSERT INTO j_xiaoban (titel, kuojs, teid, j_name, namezhen, j_tel, j_qq, jaddr, xianlu, hitsbn, ftime, "
        "yuxtime, xz_open) VALUES ('数学小班', '讲解', 1, 'member1', '张三', '123', '456', '校内', '1路', 0, "
        "'2024-03-01 09:00:00', '2024-04-01 09:00:00', 1)");
    const auto question = db().insert(
        "INSERT INTO j_zx (title, content, name, j_id, lb, addtime, x_open) "
        "VALUES ('问题', '内容', 'member2', 2, '1', '2024-03-01 09:00:00', 1)",
        {}, "id");
    db().execute(
        "INSERT INTO j_zxh (zx_id, zt_id, z_content, z_namezhen, z_open) VALUES (?, 1, '回答', '张三', 1)",
        {Variant(std::to_string(question))});
    // This row and the next run in opposite directions between members 1 and 2, so lists of either
    // direction have something to show.
    db().execute(
        "INSERT INTO j_mail (teacher_from, student_receive, agree, sendtime, chshi, chqy) "
        "VALUES (1, 2, 0, '2024-03-01 09:00:00', '苏州', '姑苏')");
    db().execute(
        "INSERT INTO j_mail (student_from, teacher_receive, agree, sendtime, chshi, chqy) "
        "VALUES (2, 1, 0, '2024-03-01 09:00:00', '苏州', '姑苏')");
    db().execute(
        "INSERT INTO j_liuyan (j_id, lname, liuyan, email, ltime) VALUES (1, 'member1', '留言', 'a@b.c', "
        "'2024-03-01 09:00:00')");
    db().execute("INSERT INTO j_psort (sort_name) VALUES ('文具')");
    // The second-level sort points to its parent by name, not by id, and the products below repeat
    // both names; the three spellings must agree.
    db().execute("INSERT INTO j_psort (csort_name, \"sort\") VALUES ('笔', '文具')");
    // One product belongs to the literal owner admin and one to the agent, whose id is stored as
    // text, so there is a product under either kind of owner.
    for (const std::string& owner : {std::string("admin"), agent}) {
      db().execute(
          "INSERT INTO j_product (product_name, price, info, pic, sort_name, csort_name, sheng, chenshi, chqy, dlid, "
          "\"day\") VALUES ('铅笔', '2', '好笔', '', '文具', '笔', '江苏', '苏州', '姑苏', ?, '2024-03-01 09:00:00')",
          {Variant(owner)});
    }
    db().execute("INSERT INTO j_pvote (content, user_id, downid) VALUES ('好', '1', 1)");
    db().execute(
        "INSERT INTO j_pmessage (subject, msg, idate, user_id, to_user, order_number) "
        "VALUES ('问', '何时发货', '2024-03-01 09:00:00', 'member2', 'admin', 'A1')");
    // The order number A1 ties this row to the message above and the j_pordercha row below, while
    // the views ask for the order by its id.
    order_id = db().insert(
        "INSERT INTO j_porders (order_number, user_id, dlid, product_name, basket_count, price, summoney, to_name, "
        "order_time) VALUES ('A1', '2', 'admin', '铅笔', 1, 2, 2, '李四', '2024-03-01 09:00:00')",
        {}, "id");
    db().execute("INSERT INTO j_pordercha (order_number, userid, jinger) VALUES ('A1', 2, 2)");
    // dl_id takes the agent's id as a number, hence the narrowing cast; the two inserts after it
    // store the same id as text.
    db().execute("INSERT INTO j_tian (dl_id, tianye, xianjin, kaihuhang, zhanghao) VALUES (?, 100, 80, '银行', '1')",
                 {Variant(static_cast<std::int32_t>(agent_id))});
    db().execute(
        "INSERT INTO j_pmoney (dlid, sheng, ctiy, addr, money, jc, qiangshi, rq) "
        "VALUES (?, '江苏', '苏州', '姑苏', 100, 'j', '开通', '2024-03-01 09:00:00')",
        {Variant(agent)});
    db().execute("INSERT INTO j_pmonjc (qxkey, moneyj, moneyc, dtime, qxtime) VALUES (?, 100, 0, "
                 "'2024-03-01 09:00:00', '2024-03-01 09:00:00')",
                 {Variant(agent)});
    db().execute("INSERT INTO j_lm (lm, lm2, lm3, lmid) VALUES ('新闻', '', '', '1')");
    db().execute("INSERT INTO j_new (adduser, lm, title, content) VALUES ('boss', 1, '标题', '正文')");
    // Both addresses point to the fixture server, so the view that reads the list page does not
    // leave the machine.
    item_id = db().insert(
        "INSERT INTO J_NC_NewsItem (ItemName, SiteUrl, StopItem, Encoding, lastime, RemoteListUrl) "
        "VALUES ('甲站', ?, 0, 'GB2312', '2024-03-01 09:30:00', ?)",
        {Variant(remote.url("/")), Variant(remote.url("/list.htm"))}, "ItemID");
  }

  Visitor signed_in(const char* sign_in_page, const char* name, const char* password) const {
    Visitor visitor(server->port());
    visitor.post(sign_in_page, "username=" + percent_encode_gbk(name) + "&password=" + percent_encode_gbk(password));
    // Success is judged by the cookie, since an error page can be an ordinary answer too. A
    // failure is recorded but does not stop the test.
    EXPECT_FALSE(visitor.cookie.empty()) << name << " could not sign in";
    return visitor;
  }

  struct ShownPage {
    std::string body;
    std::vector<std::string> files;  // the site files it loads, resolved
  };

  // Every view, as a staff member sees it or, under the agents' folder, an agent.
  std::map<std::string, ShownPage> walk() {
    std::map<std::string, ShownPage> pages;
    for (const std::string& view : views()) {
      // The folder decides the session: an agents' page is asked for by the agent, all else by
      // staff.
      const auto answer = (view.starts_with("/vemo/fzdl/") ? agent : staff).get(view);
      // Redirects pass, as only client and server errors are failures here. The body is scanned in
      // either case.
      EXPECT_LT(answer.result_int(), 400) << view;
      ShownPage& page = pages[view];
      page.body = text_of_gbk(answer);
      for (const std::string& name : loaded_names(page.body)) {
        // Has to come before resolving, which would turn an outside address into a path under the
        // page: "javascript:x" on /a/b.asp would become /a/javascript:x.
        if (!inside_the_site(name)) continue;
        const std::string address = resolved(view, name);
        if (file_signatures.contains(lower_extension(address))) page.files.push_back(address);
      }
    }
    return pages;
  }

  // The addresses of a page's views that write pictures its plain address
  // does not: the record and edit views of the rows seeded above.
  std::vector<std::string> views() const {
    // These ids are known only after the inserts, so the views that use them are built at run
    // time; the literal ids rest on the order in which rows are seeded.
    const std::string order = std::to_string(order_id), item = std::to_string(item_id);
    std::vector<std::string> out = {
        "/vemo/admin_denglu/ls_list.asp?id=1",
        "/vemo/admin_denglu/xs_list.asp?id=2",
        "/vemo/admin_denglu/xbshow.asp?id=1",
        "/vemo/admin_denglu/admin_admin.asp?action=passedit&id=1",
        "/vemo/admin_denglu/admin_product_edit.asp?id=1",
        "/vemo/admin_denglu/admin_orders_viwes.asp?id=" + order,
        "/vemo/admin_denglu/admin_orders.asp?id=" + order,
        "/vemo/admin_denglu/admin_caijie.asp?action=edit&ItemID=" + item,
        "/vemo/admin_denglu/admin_caijie.asp?action=step2&showcode=1&ItemID=" + item,
        "/vemo/admin_denglu/admin_ctiy.asp?action=ctiy",
        "/vemo/admin_denglu/admin_ctiy.asp?action=guolei",
        "/vemo/admin_denglu/admin_ctiy.asp?action=km",
        "/vemo/admin_denglu/admin_zjqq.asp?action=qx&id=" + std::to_string(agent_id),
        "/vemo/admin_denglu/admin_dlweb.asp?id=" + std::to_string(agent_id),
    };
    // The plain addresses come from the component's own registry, so a newly registered page is
    // walked without a change here.
    for (const Route& route : component_registry().routes()) out.push_back(route.address);
    return out;
  }

  // Declared before the server, which may fetch from it, so that it is destroyed after the server.
  test_support::FixtureHttpServer remote;
  std::unique_ptr<LoopbackServer> server;
  long long agent_id = 0, order_id = 0, item_id = 0;
  // Port 0 only fills the place until SetUp knows the server's port and assigns the signed-in
  // visitors.
  Visitor staff{0}, agent{0};
};

TEST_P(SiteFilesTest, EveryFileAPageLoadsAnswersAsTheKindItsNameSays) {
  std::map<std::string, std::string> named_by;  // file address -> a page or stylesheet naming it
  for (const auto& [view, page] : walk()) {
    // emplace keeps the first view that named a file, so a failure message reports one page even
    // when many share the file.
    for (const std::string& file : page.files) named_by.emplace(file, view);
  }
  // Without this a walk that found no files would leave nothing to check and the test would pass.
  ASSERT_TRUE(named_by.contains("/vemo/admin_denglu/Image/rivel.css")) << "the walk saw no page";

  std::set<std::string> checked;
  std::vector<std::string> to_check;
  for (const auto& [address, page] : named_by) to_check.push_back(address);
  // A work list: it starts with the files the pages name and grows by what each stylesheet names,
  // until nothing unseen is left.
  while (!to_check.empty()) {
    const std::string address = to_check.back();
    to_check.pop_back();
    // Skips files named more than once, and ends the loop when two stylesheets import each other.
    if (!checked.insert(address).second) continue;
    const auto file = staff.get(address);
    EXPECT_EQ(file.result_int(), 200) << address << " named by " << named_by[address];
    // The signature of .css and .js is empty and matches any body, so for these the status is the
    // real check. A kind not in the table makes at() throw and the test fail; names found in
    // stylesheets arrive here without walk()'s filter.
    const std::string& signature = file_signatures.at(lower_extension(address));
    EXPECT_TRUE(file.body().starts_with(signature)) << address << " is no " << lower_extension(address) << " file";
    if (lower_extension(address) != ".css") continue;
    for (const std::string& name : stylesheet_names(file.body())) {
      // Names in a stylesheet count from the sheet, not from the page that links it: "x.gif" in
      // /inc/css.css is /inc/x.gif.
      const std::string inner = resolved(address, name);
      named_by.emplace(inner, address);
      to_check.push_back(inner);
    }
  }
}

// A stylesheet's text with the sheets it imports, and theirs.
std::string with_imports(Visitor& visitor, const std::string& address, int depth = 0) {
  std::string css = visitor.get(address).body();
  // Follows only the url(...) form of an import. The match stops before the closing quote, as
  // group 1 is all that is used.
  static const std::regex import(R"re(@import\s+url\(\s*["']?([^"')]+))re");
  std::string imported;
  // The sheet asked for is depth 0 and those at depth 3 are read but not followed further, so
  // sheets that import each other cannot recurse without end.
  for (std::sregex_iterator i(css.begin(), css.end(), import), end; i != end && depth < 3; ++i) {
    imported += with_imports(visitor, resolved(address, (*i)[1]), depth + 1);
  }
  return css + imported;
}

TEST_P(SiteFilesTest, APageWritingASymbolFontLinksTheSheetThatSuppliesIt) {
  // These write the symbols but link no stylesheet at all (the bookings' list
  // footer, the staff accounts' heading mark): there the symbols rest on the
  // visitor's own fonts.
  const std::set<std::string> linking_no_sheet = {"/vemo/admin_denglu/yuyue.asp", "/vemo/fzdl/yuyuedl.asp",
                                                  "/vemo/admin_denglu/admin_admin.asp"};
  std::set<std::string> fonts_seen;
  for (const auto& [view, page] : walk()) {
    for (const char* family : {"Webdings", "Wingdings"}) {
      if (page.body.find(std::string("face=\"") + family + "\"") == std::string::npos) continue;
      // Noted before the exceptions below are considered, so the final check knows that both fonts
      // were met somewhere in the walk. If no page wrote them, the loop would have tested nothing.
      fonts_seen.insert(family);
      std::string css;
      for (const std::string& file : page.files) {
        if (lower_extension(file) == ".css") css += with_imports(staff, file);
      }
      // The list holds plain addresses, so the query is cut off first:
      // admin_admin.asp?action=passedit&id=1 falls under admin_admin.asp.
      if (linking_no_sheet.contains(view.substr(0, view.find('?')))) {
        // Keeps the list of exceptions honest: once a page on it links a stylesheet with any text,
        // this fails and the page has to meet the real check.
        EXPECT_EQ(css, "") << view << " links a stylesheet now: take it off the list above";
        continue;
      }
      // The run before font-family may not cross a "}", so the name must stand in the same block
      // as the @font-face. Quotes around the name are optional, but the closing semicolon is
      // required.
      const std::regex face(std::string(R"(@font-face\s*\{[^}]*font-family:\s*"?)") + family + "\"?\\s*;");
      EXPECT_TRUE(std::regex_search(css, face)) << view << " writes " << family << " but no sheet it links supplies it";
    }
  }
  EXPECT_EQ(fonts_seen, (std::set<std::string>{"Webdings", "Wingdings"}));
}

// A TEST_P suite runs only for the values instantiated for it, here SQLite alone.
INSTANTIATE_TEST_SUITE_P(Sqlite, SiteFilesTest, ::testing::Values(test_support::TestEngine::sqlite),
                         test_support::engine_test_name);

}  // namespace
}  // namespace lanteva
