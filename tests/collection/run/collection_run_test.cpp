// Whole collection runs driven as a browser drives them: the page is asked
// for each address that its timed scripts and refreshes name, against a
// fixture site on loopback, on both engines.
#include "../collection_page.h"
#include "support/fixture_http_server.h"
#include "support/page_reading.h"

#include "platform/gbk.h"
#include "platform/host/application.h"
#include "platform/host/session.h"
#include "platform/vb_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace lanteva::test_support {
namespace {

namespace fs = std::filesystem;

// Plays complete collection runs against a fixture site and checks three results: the pages
// returned, the rows in j_new and the files under a temporary site root. A test stores items and
// calls visit for one page, or run, which takes the next address from each returned body until the
// banner comes or no address is left. The inherited session and application objects go into each
// visit, so what one page leaves there the next one finds, and the order of visits matters. The
// clock moves by a fixed step per visit, which makes dates and durations exact.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The query of the page's next address: the last timed script or refresh.
std::optional<TextPairs> next_query(const std::string& body) {
  // A page that names no further address gives nullopt, which run takes as the end of the chain.
  const std::optional<std::string> query = test_support::next_run_query(body);
  if (!query) return std::nullopt;
  TextPairs pairs;
  for (const std::string& pair : Split(*query, "&")) {
    const std::size_t equals = pair.find('=');
    // Only the value is decoded, as GBK; the name is kept as it stands in the address.
    pairs.emplace_back(pair.substr(0, equals), percent_decode_gbk(pair.substr(equals + 1)));
  }
  return pairs;
}

// Names are compared without regard to case, since the pages write the same key as both d and D.
// The first match wins, and a missing key gives the same empty text as an empty value.
std::string value_of(const TextPairs& query, const std::string& key) {
  for (const auto& [name, value] : query) {
    if (LCase(name) == LCase(key)) return value;
  }
  return "";
}

// The stop button's address on a progress page.
TextPairs stop_query(const std::string& body) {
  // Meant for a page that has the button: the marker is taken as found, and the query runs from
  // its end to the next single quote.
  const std::string marker = "onclick=\"window.location.href='?";
  const std::size_t from = body.find(marker) + marker.size();
  std::string query = body.substr(from, body.find('\'', from) - from);
  TextPairs pairs;
  // The address stands in an HTML attribute, so &amp; is turned back into & before the split, as a
  // browser does. Otherwise the second key would read "amp;D" instead of "D".
  for (const std::string& pair : Split(ReplaceText(query, "&amp;", "&"), "&")) {
    const std::size_t equals = pair.find('=');
    pairs.emplace_back(pair.substr(0, equals), percent_decode_gbk(pair.substr(equals + 1)));
  }
  return pairs;
}

// 304 bytes in all, compared later with the saved file to show that the picture arrived whole.
const std::string picture_bytes = std::string(300, 'P') + "jpeg";

// Holds the fixture site, the temporary site root and the clock for one test. Database, session
// and application come from the base class.
class CollectionRunTest : public CollectionPageTest {
 protected:
  void SetUp() override {
    CollectionPageTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be asked for here
    // before any folder is made.
    if (IsSkipped()) return;
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    site_ = fs::temp_directory_path() / ("lanteva_run_" + std::to_string(std::random_device{}()));
    fs::create_directories(site_);
    serve_fixture_site();
  }
  void TearDown() override {
    fs::remove_all(site_);
    CollectionPageTest::TearDown();
  }

  // A GBK list page without a charset, a UTF-8 article with a picture and an
  // author that tries markup, a GBK article of three pages, and a numbered
  // list series whose first article repeats a title.
  void serve_fixture_site() {
    // Of the four links here two count: "x.htm" has only 5 characters and hidden.htm stands in a
    // comment. That leaves a1.htm and a2.htm, the 2 pages that the progress text announces.
    site_server_.answer("/news/list.htm",
                        {200, "Content-Type: text/html\r\n",
                         encode_gbk("<html><body>目录<div id=list><a href=\"a1.htm\">一</a><a href=\"x.htm\">短</a>"
                                    "<a href=\"/news/a2.htm\">二</a><!-- <a href=\"hidden.htm\"> --></div></body>")});
    site_server_.answer("/news/a1.htm",
                        {200, "Content-Type: text/html; charset=utf-8\r\n",
                         "<h1>第一篇 “新闻”</h1><span class=au>李四<svg onload=alert(1)</span>"
                         "<span class=src>人民网</span><span class=t>2023年5月14日 8:30</span>"
                         "<div id=text>正文一<img src=\"/pic/p1.jpg\">完</div><!--end-->"});
    site_server_.answer("/pic/p1.jpg", {200, "Content-Type: image/jpeg\r\n", picture_bytes});
    const auto gbk_page = [](const std::string& body) {
      return CannedReply{200, "Content-Type: text/html\r\n", encode_gbk(body)};
    };
    // The third page link, A2.htm, leads back to this page in other letter case, and a2_2.htm
    // links back as well. The stored article must still have three parts, each once.
    site_server_.answer("/news/a2.htm",
                        gbk_page("<h1>第二篇：鑫</h1><div id=text>甲页<p class=pages><a href=\"a2_2.htm\">2</a>"
                                 "<a href=\"a2_3.htm\">3</a><a href=\"A2.htm\">1</a></p></div><!--end-->"));
    site_server_.answer("/news/a2_2.htm",
                        gbk_page("<h1>第二篇</h1><div id=text>乙页<p class=pages><a href=\"a2.htm\">1</a></p></div><!--end-->"));
    site_server_.answer("/news/a2_3.htm", gbk_page("<h1>第二篇</h1><div id=text>丙页</div><!--end-->"));
    site_server_.answer("/series/n_1.htm", gbk_page("<div id=list><a href=\"b1.htm\">b</a></div>"));
    site_server_.answer("/series/n_2.htm", gbk_page("<div id=list><a href=\"b2.htm\">b</a></div>"));
    // Carries the same title as a1.htm, so whichever of the two is collected first blocks the
    // other unless the item overwrites repeats.
    site_server_.answer("/series/b1.htm", gbk_page("<h1>第一篇 “新闻”</h1><div id=text>重复</div><!--end-->"));
    site_server_.answer("/series/b2.htm", gbk_page("<h1>第三篇</h1><div id=text>丁</div><!--end-->"));
  }

  // An enabled item with the fixture's markers; returns its id.
  std::int32_t add_run_item(const std::string& name, const std::string& list_url, std::int32_t paginated = 0,
                            std::int32_t repeat = 0, std::int32_t stop_gather = 0) {
    // Several fixed values come back in the assertions: channel 4 as lm, 50 as hit and 500 as the
    // delay of buildRefresh. startid 1 and lastid 2 span n_1.htm and n_2.htm of the series. The
    // values bind by position, and stop_gather comes before repeat there, the reverse of the
    // parameter order.
    return static_cast<std::int32_t>(db().insert(
        "INSERT INTO J_NC_NewsItem (ItemName, ChannelID, ClassID, StopItem, Encoding, IsDown, PathForm, AllHits, "
        "RemoveCode, RemoteListUrl, PaginalList, IsPagination, startid, lastid, FindListCode, FindInfoCode, "
        "IsNextPage, strReplace, stopGather, RepeatDeal, setInterval) "
        "VALUES (?, 4, 0, 1, 'gb2312', 1, 0, 50, '1|1|0|0|0|0|0|0|0|0|0|', ?, ?, ?, 1, 2, ?, ?, 1, '', ?, ?, 500)",
        {name, list_url, site_server_.url("/series/n_*.htm"), paginated,
         "<div id=list>$$$</div>$$$<a href=\"$$$\">$$$0$$$0",
         "<h1>$$$</h1>$$$<div id=text>$$$</div><!--end-->$$$<span class=au>$$$</span>$$$<span class=src>$$$"
         "</span>$$$<span class=t>$$$</span>$$$<p class=pages>$$$</p>$$$<a href=\"$$$\"",
         stop_gather, repeat},
        "ItemID"));
  }

  // Requests one page at the next clock step. The first visit happens exactly at clock_at_,
  // because steps_ is raised only after its use.
  PageResult visit(const TextPairs& query) {
    const std::int64_t elapsed = std::int64_t{step_milliseconds_} * steps_++;
    // Whole seconds and the remaining milliseconds are set apart. With a step of 125 the third
    // visit has elapsed 2 * 125 = 250, which gives 10:00:00 and 250 milliseconds.
    clock_.set(DateTime::from_seconds(clock_at_.seconds() + elapsed / 1000), static_cast<int>(elapsed % 1000));
    PageRequest request;
    request.query = query;
    request.site_root = site_;
    // The fixture server listens on loopback, so the fetches need leave for private addresses.
    request.fetch_private_addresses = true;
    return run_page_for_test(connection_string(), "admin_caijie", request, session_, application_);
  }

  // Follows the run from its first address to the banner (action "yes").
  std::vector<PageResult> run(TextPairs query, int bound = 40) {
    std::vector<PageResult> pages;
    // The bound turns a chain that keeps naming new addresses into a failed test instead of an
    // endless loop.
    for (int step = 0; step < bound; ++step) {
      pages.push_back(visit(query));
      if (LCase(value_of(query, "action")) == "yes") return pages;
      const auto next = next_query(pages.back().body);
      if (!next) return pages;
      query = *next;
    }
    // Not fatal: the caller still gets the pages collected so far and goes on with its own checks.
    ADD_FAILURE() << "the run did not end within " << bound << " pages";
    return pages;
  }

  fs::path run_file(const std::string& name) const { return site_ / "vemo/admin_denglu" / name; }
  long articles() const { return CLng(db().scalar("SELECT COUNT(*) FROM j_new")); }
  // Only the title is bound as a value. The column name goes into the SQL text as given, which is
  // why a caller passes "time" with its double quotes.
  std::string column_of(const std::string& title, const char* column) const {
    return text_of(db().scalar(std::string("SELECT ") + column + " FROM j_new WHERE title = ?", {title}));
  }

  FixtureHttpServer site_server_;
  fs::path site_;
  DateTime clock_at_ = at(2024, 3, 9, 10, 0, 0);
  FixedClock clock_{clock_at_};
  // Counts on through the whole test, so a second run continues at a later time than the first.
  int steps_ = 0;
  int step_milliseconds_ = 1000;  // the time each visit takes
};

const std::string first_title = "第一篇 “新闻”";

TEST_P(CollectionRunTest, BeginWritesTheListsAndHandsOverWithTheParsedIds) {
  const std::int32_t single = add_run_item("单页", site_server_.url("/news/list.htm"));
  const std::int32_t series = add_run_item("多页", "", 1);
  // Mixes two stored items with an id that gets refused and a part that is no number at all.
  const std::string typed = std::to_string(single) + ", 99,</script>, " + std::to_string(series);
  const PageResult begun = visit({{"action", "begin"}, {"emID", typed}});

  // The refused id is shown in the page, which goes on to the chain.
  EXPECT_NE(begun.body.find("此项目已经关闭，不能采集！"), std::string::npos);
  // A refused id must not send the browser back, or the valid items after it would never be
  // reached.
  EXPECT_EQ(begun.body.find("history.back()"), std::string::npos);
  // The address carries the parsed ids: 99 stays in although it was refused, while the markup is
  // dropped and the blanks are gone.
  EXPECT_NE(begun.body.find("<script language='JavaScript'>\r\n"
                            "function reFresh(){window.location.href='?action=dateitem&iiID=" +
                            std::to_string(single) + ",99," + std::to_string(series) +
                            "';}\r\nsetTimeout('reFresh()',1000);\r\n</script>\r\n"),
            std::string::npos);
  // The file and the application keep the text exactly as it was typed; only the address above has
  // the cleaned list.
  EXPECT_EQ(read_bytes(run_file("itemid.dat")), typed);
  EXPECT_EQ(text_of(begun.application->get("ItemID")), typed);
  EXPECT_EQ(text_of(begun.application->get("xx")), "0");

  // Links longer than 5 characters, resolved; a commented one is not there.
  const std::string base = site_server_.url("/news/");
  EXPECT_EQ(read_bytes(run_file("tmpNewslist" + std::to_string(single) + ".dat")),
            base + "a1.htm\r\n" + base + "a2.htm");
  // A series from its start page to its last: the leading empty part of the
  // joined links leaves no line.
  EXPECT_EQ(read_bytes(run_file("tmpNewslist" + std::to_string(series) + ".dat")),
            site_server_.url("/series/b1.htm") + "\r\n" + site_server_.url("/series/b2.htm"));
  // The refused id gets no list file, which later shows as a list error in the middle of a run.
  EXPECT_FALSE(fs::exists(run_file("tmpNewslist99.dat")));
  // The time of the first visit, with month and day written without leading zeros.
  EXPECT_EQ(text_of(db().scalar("SELECT lastime FROM J_NC_NewsItem WHERE ItemID = ?", {single})),
            "2024-3-9 10:00:00");
  // No half-written copy is left beside the files.
  for (const auto& entry : fs::directory_iterator(site_ / "vemo/admin_denglu")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("~")) << entry.path();
  }
}

TEST_P(CollectionRunTest, ARunOfTwoItemsStoresEveryArticleAndEndsWithTheBanner) {
  const std::int32_t single = add_run_item("单页<b>", site_server_.url("/news/list.htm"));
  const std::int32_t series = add_run_item("多页", "", 1);
  // An eighth of a second per visit; its multiples are exact in binary, so the durations checked
  // below need no tolerance.
  step_milliseconds_ = 125;
  const std::vector<PageResult> pages =
      run({{"action", "begin"}, {"emID", std::to_string(single) + ", 99, " + std::to_string(series)}});
  ASSERT_FALSE(pages.empty());

  // begin, dateitem, 3 savenew of the first item, dateitem, the refused
  // item's list error, dateitem, 3 savenew of the series, dateitem, yes.
  ASSERT_EQ(pages.size(), 13u);
  // The first article step takes the start at 10:00:00.25, with its fraction.
  EXPECT_EQ(value_of(*next_query(pages[2].body), "d"), "36000.25");
  const std::string& first_article = pages[2].body;
  EXPECT_NE(first_article.find("<font color='blue'><b>单页&lt;b&gt;</b></font>项目，总共需要采集 <font color='blue'>"
                               "<b>2</b></font> 个页面，正在采集第 <font color='red'><b>0</b></font>  个页面…… "
                               "成功采集：<font color='blue'><b>0</b></font></td>"),
            std::string::npos);
  // The bar and the share describe the work before this article: 0 of 2 gives width 0, and the
  // next page, at 1 of 2, gives 200 and 50.00 %.
  EXPECT_NE(first_article.find("<table width='0' height='12'"), std::string::npos);
  EXPECT_NE(first_article.find("<td align='center'>0.00 %</td>"), std::string::npos);
  // Remote markup in the author is shown as text.
  EXPECT_NE(first_article.find("作者：</font></strong>李四&lt;svg onload=alert(1)<br>"), std::string::npos);
  EXPECT_NE(first_article.find("<script>txt1.innerHTML='采集成功';txt2.innerHTML='恭喜您！采集成功';</script>"),
            std::string::npos);
  EXPECT_NE(first_article.find("setTimeout('buildRefresh()',500);"), std::string::npos);
  EXPECT_NE(pages[3].body.find("<table width='200' height='12'"), std::string::npos);
  EXPECT_NE(pages[3].body.find("50.00 %"), std::string::npos);
  EXPECT_NE(pages[6].body.find("获取软件列表错误！"), std::string::npos);
  // The repeated title of the series is refused.
  EXPECT_NE(pages[8].body.find("txt1.innerHTML='采集失败';txt2.innerHTML='目标文章已存在，不予采集';"),
            std::string::npos);

  // Two articles from the list page and one from the series, whose other article was refused for
  // its title.
  ASSERT_EQ(articles(), 3);
  // The UTF-8 article: its picture saved under the dated folder, the time
  // cut from the page, the channel as lm.
  const std::string content = column_of(first_title, "content");
  // The folder follows the clock of the run, March 2024, and not the article's own date in May
  // 2023.
  const std::size_t local = content.find("/vemo/NewsUpload/2024-3/");
  // Fatal, because the substr below would throw on npos.
  ASSERT_NE(local, std::string::npos) << content;
  const std::string picture = content.substr(local, content.find('"', local) - local);
  // The leading slash is cut off, since joining an absolute path to site_ would replace site_
  // instead of extending it.
  EXPECT_EQ(read_bytes(site_ / picture.substr(1)), picture_bytes);
  // The database holds the author unescaped; escaping belongs to the page that shows it, as
  // checked above.
  EXPECT_EQ(column_of(first_title, "zz"), "李四<svg onload=alert(1)");
  EXPECT_EQ(column_of(first_title, "LaiYuan"), "人民网");
  EXPECT_EQ(column_of(first_title, "\"time\""), "2023-5-14 8:30:00");
  EXPECT_EQ(column_of(first_title, "lm"), "4");
  EXPECT_EQ(column_of(first_title, "hit"), "50");
  EXPECT_EQ(column_of(first_title, "adduser"), "admin");
  // A newly stored article has its own id in updat.
  EXPECT_EQ(column_of(first_title, "updat"), column_of(first_title, "id"));
  // The GBK article of three pages, its page list gone.
  EXPECT_EQ(column_of("第二篇：鑫", "content"), "甲页$$分页$$乙页$$分页$$丙页");
  EXPECT_EQ(column_of("第三篇", "content"), "丁");

  const std::string& banner = pages.back().body;
  // The run is timed from the first article step at 0.25 s to the banner, visit 13, at 12 * 0.125
  // = 1.5 s, hence 1.25.
  EXPECT_NE(banner.find("成功采集 <font color=\"red\">3</font> 个，总费时 <font color=\"red\">1.25</font> 秒"),
            std::string::npos);
  // The banner clears the counters and the run's files, so that a later run starts from nothing.
  EXPECT_EQ(text_of(pages.back().session->get("SucceedCount")), "0");
  EXPECT_EQ(text_of(pages.back().application->get("xx")), "0");
  EXPECT_FALSE(fs::exists(run_file("itemid.dat")));
  EXPECT_FALSE(fs::exists(run_file("tmpNewslist" + std::to_string(single) + ".dat")));
  EXPECT_FALSE(fs::exists(run_file("tmpNewslist" + std::to_string(series) + ".dat")));
}

TEST_P(CollectionRunTest, ASecondRunOverwritesRefusesOrOnlyTriesAsTheItemSays) {
  const std::string list = site_server_.url("/news/list.htm");
  const std::int32_t item = add_run_item("单页", list, 0, 1);
  run({{"action", "begin"}, {"emID", std::to_string(item)}});
  ASSERT_EQ(articles(), 2);
  const std::string id = column_of(first_title, "id");
  // Counts the files below the upload folder in all its dated subfolders.
  const auto pictures = [&] {
    long n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(site_ / "vemo/NewsUpload")) n += entry.is_regular_file();
    return n;
  };
  EXPECT_EQ(pictures(), 1);

  struct Case {
    const char* name;
    std::int32_t repeat, stop_gather;
    const char* outcome;
    const char* content;
    long pictures;
  };
  // The cases build on each other: the first writes the new text and a second picture, and the
  // other two must leave both as they are.
  for (const Case& c : {Case{"overwrite", 1, 0, "采集成功", "改过", 2}, Case{"refuse", 0, 0, "采集失败", "改过", 2},
                        Case{"test mode", 1, 9, "采集成功", "改过", 2}}) {
    SCOPED_TRACE(c.name);
    db().execute("UPDATE J_NC_NewsItem SET RepeatDeal = ?, stopGather = ? WHERE ItemID = ?",
                 {c.repeat, c.stop_gather, item});
    // The item was changed directly in the database, so its entry in the application is dropped
    // too; otherwise the run could go by the old settings.
    Variant entry("mymorwen_newsitem" + std::to_string(item));
    application_->Remove(text_of(entry));
    if (std::string(c.name) == "overwrite") {
      site_server_.answer("/news/a1.htm", {200, "Content-Type: text/html; charset=utf-8\r\n",
                                           "<h1>第一篇 “新闻”</h1><div id=text>改过<img src=\"/pic/p1.jpg\"></div><!--end-->"});
    } else {
      // A new picture a refused or a test article must not fetch.
      site_server_.answer("/news/a1.htm", {200, "Content-Type: text/html; charset=utf-8\r\n",
                                           "<h1>第一篇 “新闻”</h1><div id=text>又改<img src=\"/pic/p1.jpg\"></div><!--end-->"});
    }
    const std::vector<PageResult> pages = run({{"action", "begin"}, {"emID", std::to_string(item)}});
    // Page 2 is the first article step, after begin and dateitem, so it reports on a1.htm.
    EXPECT_NE(pages[2].body.find(std::string("txt1.innerHTML='") + c.outcome + "'"), std::string::npos);
    EXPECT_EQ(articles(), 2);
    // Overwriting changes the row in place: the count of articles and the id stay the same.
    EXPECT_EQ(column_of(first_title, "id"), id);
    EXPECT_EQ(column_of(first_title, "updat"), id);
    EXPECT_NE(column_of(first_title, "content").find(c.content), std::string::npos)
        << column_of(first_title, "content");
    EXPECT_EQ(pictures(), c.pictures);
    // Test mode counts both articles as collected although it stores neither; refusing counts
    // none, as both titles already exist.
    const std::string expected_count = std::string(c.name) == "refuse" ? "0" : "2";
    EXPECT_NE(pages.back().body.find("成功采集 <font color=\"red\">" + expected_count + "</font>"), std::string::npos);
  }
}

TEST_P(CollectionRunTest, TheStopButtonShowsTheBannerAndANewRunStartsAtItsFirstItem) {
  const std::int32_t first = add_run_item("单页", site_server_.url("/news/list.htm"));
  const std::int32_t second = add_run_item("多页", "", 1);
  const std::string ids = std::to_string(first) + "," + std::to_string(second);
  visit({{"action", "begin"}, {"emID", ids}});
  visit({{"action", "dateitem"}});
  visit({{"action", "dateitem"}, {"itnext", "next"}});  // on to the second item
  // Collects only the first article of the series, b1.htm. The first item was passed over, so its
  // title is still free and the banner counts 1.
  const PageResult collecting = visit({{"action", "savenew"}, {"ItemID", std::to_string(second)}, {"d", "36001"}});

  const TextPairs stop = stop_query(collecting.body);
  EXPECT_EQ(stop, (TextPairs{{"action", "yes"}, {"D", "36001"}, {"page", "0"}}));
  const PageResult banner = visit(stop);
  EXPECT_NE(banner.body.find("恭喜您！采集全部完成...成功采集 <font color=\"red\">1</font>"), std::string::npos);
  // Unlike a run that reaches its end, a stopped one leaves its id file behind.
  EXPECT_TRUE(fs::exists(run_file("itemid.dat")));

  const std::vector<PageResult> again = run({{"action", "begin"}, {"emID", ids}});
  ASSERT_GE(again.size(), 3u);
  // The stopped run had moved on to the second item; begin must set the position back to the
  // first.
  EXPECT_NE(again[1].body.find("?action=savenew&ItemID=" + std::to_string(first) + "&d="), std::string::npos);
  // One article is left from the stopped run. Its title blocks a1.htm and b1.htm, so only a2.htm
  // and b2.htm are added: 1 + 2 = 3.
  EXPECT_EQ(articles(), 3);
}

LANTEVA_ON_BOTH_ENGINES(CollectionRunTest);

}  // namespace
}  // namespace lanteva::test_support
