/*
 * Checks how plain files are served: which folder a file comes from, which names and kinds are
 * refused, and how validators, ranges and large bodies are answered. The fixture starts a loopback
 * server, fills its site and assets folders and puts one file outside both; tests then write or
 * remove files between requests. Expected bodies come from digits(), where an offset tells the
 * byte, and scrambled(), where blocks differ, and expected dates from the file system. The last
 * test needs no server and asks StaticFiles directly.
 */
#include "server/loopback.h"
#include "server/static_files.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <regex>

namespace lanteva {
namespace {

using test_support::header;
using test_support::LoopbackServer;
using test_support::RawConnection;
using test_support::Visitor;
namespace http = boost::beast::http;

// Creates missing folders and replaces an existing file. The stream is a temporary, so it is
// flushed and closed when the statement ends and the next request finds the whole file.
void write_file(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

class StaticFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = test_support::ScratchDatabase::create(test_support::TestEngine::sqlite);
    // Nothing is registered in this registry, so no page of a component can answer in a file's
    // place.
    server = std::make_unique<LoopbackServer>(registry, scratch->connection_string());
    // The length is given because the bytes include a zero, at which a plain C string would end:
    // three bytes, the zero and "jpeg" make 8.
    write_file(server->site_root() / "vemo/uppic/a.jpg", std::string("\xff\xd8\xff\x00jpeg", 8));
    // The same name gets different text in the two folders, so the body shows which one was
    // served.
    write_file(server->site_root() / "inc/showpage.js", "site's own copy");
    write_file(server->assets_root() / "inc/showpage.js", "assets copy");
    write_file(server->assets_root() / "inc/Gatherer.JS", "function gather() {}");
    write_file(server->folder() / "secret.txt", "outside the site");
    write_file(server->site_root() / "vemo/itemid.dat", "1");
    write_file(server->site_root() / "vemo/tmpNewslist3.dat", "list");
    write_file(server->site_root() / "lanteva.db", "db");
    write_file(server->site_root() / "lanteva.db-wal", "db");
    write_file(server->site_root() / ".htpasswd", "hidden");
    write_file(server->site_root() / "inc/.git/config", "hidden");
    // A link inside the site that leads out of it: /up/secret.txt has no ".." in it, yet names the
    // file outside.
    std::filesystem::create_directory_symlink(server->folder(), server->site_root() / "up");
  }

  // The registry and the database are declared before the server that uses them, so they are
  // destroyed after it.
  Registry registry;
  std::unique_ptr<test_support::ScratchDatabase> scratch;
  std::unique_ptr<LoopbackServer> server;
};

TEST_F(StaticFilesTest, FilesComeFromTheSiteFolderThenTheAssets) {
  Visitor v(server->port());
  auto picture = v.get("/vemo/uppic/a.jpg");
  EXPECT_EQ(picture.result_int(), 200);
  EXPECT_EQ(header(picture, http::field::content_type), "image/jpeg");
  EXPECT_EQ(picture["X-Content-Type-Options"], "nosniff");
  EXPECT_EQ(picture.body(), std::string("\xff\xd8\xff\x00jpeg", 8));

  EXPECT_EQ(v.get("/inc/showpage.js").body(), "site's own copy");
  auto script = v.get("/inc/Gatherer.JS");
  EXPECT_EQ(script.body(), "function gather() {}");
  EXPECT_EQ(header(script, http::field::content_type), "application/javascript");
  EXPECT_EQ(script["X-Content-Type-Options"], "nosniff");

  // HEAD must state the length a GET would send, here the picture's 8 bytes.
  auto head = v.send(http::verb::head, "/vemo/uppic/a.jpg", "", {});
  EXPECT_EQ(head.result_int(), 200);
  EXPECT_EQ(header(head, http::field::content_length), "8");

  EXPECT_EQ(v.post("/vemo/uppic/a.jpg", "").result_int(), 404);
  EXPECT_EQ(v.get("/vemo/uppic/").result_int(), 404);
}

TEST_F(StaticFilesTest, AFileServedBeforeIsReadAgainOnceItChangesGoesOrIsShadowed) {
  Visitor v(server->port());
  EXPECT_EQ(v.get("/inc/Gatherer.JS").body(), "function gather() {}");
  // The rewrite can fall within the same second as the first write, but the size also changes,
  // from 20 bytes to 31.
  write_file(server->assets_root() / "inc/Gatherer.JS", "function gather() { return 2; }");
  EXPECT_EQ(v.get("/inc/Gatherer.JS").body(), "function gather() { return 2; }");

  // The assets copy has already been served under this name, so a remembered answer must not hide
  // the new file in the folder that is searched first.
  write_file(server->site_root() / "inc/Gatherer.JS", "site's gatherer");
  EXPECT_EQ(v.get("/inc/Gatherer.JS").body(), "site's gatherer") << "the site folder comes first";

  // Both copies have to go: with only the site's removed, the assets copy would rightly answer
  // again.
  std::filesystem::remove(server->site_root() / "inc/Gatherer.JS");
  std::filesystem::remove(server->assets_root() / "inc/Gatherer.JS");
  EXPECT_EQ(v.get("/inc/Gatherer.JS").result_int(), 404);
}

TEST_F(StaticFilesTest, NothingOutsideTheSiteNorItsDataOrHiddenFilesIsServed) {
  // The escapes stand for a dot (%2e), a slash (%2f), a backslash (%5c) and a zero byte (%00). The
  // last target ends in .jpg, but cut at the zero byte it would name the real script
  // inc/showpage.js.
  for (const char* target : {"/../secret.txt", "/%2e%2e/secret.txt", "/vemo/%2E%2E/%2e%2e/secret.txt",
                             "/vemo/..%2f..%2fsecret.txt", "/up/secret.txt", "/vemo/itemid.dat",
                             "/vemo/tmpNewslist3.dat", "/vemo/ITEMID.DAT", "/lanteva.db", "/lanteva.db-wal",
                             "/.htpasswd", "/inc/.git/config", "/inc%5cshowpage.js", "/inc/showpage.js%00.jpg"}) {
    // The raw connection sends each target exactly as written here, with no client in between to
    // fold the dots or re-encode it.
    RawConnection connection(server->port());
    // Asking the server to close gives read_all an end to wait for.
    connection.write(std::string("GET ") + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    std::string answer = connection.read_all();
    // Either status will do, since a malformed target may be turned down before any file is looked
    // for.
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 404 ") || answer.starts_with("HTTP/1.1 400 ")) << target << "\n" << answer;
    EXPECT_EQ(answer.find("outside the site"), std::string::npos) << target;
  }
}

TEST_F(StaticFilesTest, OnlyTheKindsOfFileASiteServesAreServed) {
  struct Case {
    const char* file;
    const char* content_type;  // nullptr: 404
  };
  // The extension is compared without regard to case, and only the last one counts, so
  // page.asp.bak is no page. The final case ends in .txt like robots.txt but is refused for its
  // database name.
  for (const Case& c : {Case{"inc/site.CSS", "text/css"}, Case{"inc/font.woff2", "font/woff2"},
                        Case{"inc/font.ttf", "font/ttf"}, Case{"pics/logo.webp", "image/webp"},
                        Case{"pics/icon.ICO", "image/x-icon"}, Case{"help.htm", "text/html"},
                        Case{"robots.txt", "text/plain"}, Case{"vemo/admin_denglu/page.asp.bak", nullptr},
                        Case{"vemo/admin_denglu/page.asp", nullptr}, Case{"data/site.mdb", nullptr},
                        Case{"dump.sql", nullptr}, Case{"lanteva.toml", nullptr}, Case{"server.log", nullptr},
                        Case{"store.sqlite", nullptr}, Case{"backup.zip", nullptr}, Case{"list.json", nullptr},
                        Case{"noextension", nullptr}, Case{"lanteva.db-backup.txt", nullptr}}) {
    // The file is written in every case, so a 404 comes from its kind and not from its absence.
    write_file(server->site_root() / c.file, "bytes");
    Visitor v(server->port());
    auto answer = v.get(std::string("/") + c.file);
    if (c.content_type == nullptr) {
      EXPECT_EQ(answer.result_int(), 404) << c.file;
    } else {
      EXPECT_EQ(answer.result_int(), 200) << c.file;
      EXPECT_EQ(header(answer, http::field::content_type), c.content_type) << c.file;
    }
  }
}

// "0123456789" over and over: a range shows where it was cut, and the
// whole compresses.
std::string digits(std::size_t size) {
  std::string bytes;
  // The byte at offset i is the digit i mod 10, so bytes 2995 to 2999 read "56789".
  for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>('0' + i % 10);
  return bytes;
}

// The file's time as Last-Modified writes it.
std::string last_modified_of(const std::filesystem::path& file) {
  struct stat status {};
  ::stat(file.c_str(), &status);
  // The header's date is in GMT, hence gmtime_r and not the local time.
  std::tm utc{};
  gmtime_r(&status.st_mtime, &utc);
  // Day and month names are spelled out because strftime would take them from the locale. Sunday
  // comes first, as tm_wday counts from it.
  static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The date is 29 characters long, as in "Thu, 01 Jan 1970 00:00:00 GMT", and the terminating
  // zero makes 30.
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

TEST_F(StaticFilesTest, FilesCarryValidatorsAndTheSitesOwnKindsALifetime) {
  write_file(server->site_root() / "inc/site.css", digits(3000));
  write_file(server->site_root() / "robots.txt", "User-agent: *");
  Visitor v(server->port());

  auto sheet = v.get("/inc/site.css");
  // Two runs of hex digits joined by a hyphen, in quotes and without a "W/" in front: a strong
  // tag, the kind If-Range needs.
  EXPECT_TRUE(std::regex_match(header(sheet, http::field::etag), std::regex("\"[0-9a-f]+-[0-9a-f]+\"")))
      << header(sheet, http::field::etag);
  EXPECT_EQ(header(sheet, http::field::last_modified), last_modified_of(server->site_root() / "inc/site.css"));
  EXPECT_EQ(header(sheet, http::field::cache_control), "public, max-age=86400");
  EXPECT_EQ(header(sheet, http::field::accept_ranges), "bytes");
  // Vary is expected although this very reply is not compressed, because a shared cache must know
  // that another client may get different bytes.
  EXPECT_EQ(header(sheet, http::field::vary), "Accept-Encoding") << "a large stylesheet has a gzip copy";
  EXPECT_EQ(header(sheet, http::field::content_encoding), "");
  EXPECT_EQ(sheet.body(), digits(3000));

  auto picture = v.get("/vemo/uppic/a.jpg");
  EXPECT_EQ(header(picture, http::field::cache_control), "public, max-age=86400");
  EXPECT_EQ(header(picture, http::field::vary), "");
  auto text = v.get("/robots.txt");
  EXPECT_EQ(header(text, http::field::cache_control), "") << "plain pages and texts are asked for each time";
  EXPECT_NE(header(text, http::field::etag), "");

  // One byte more is enough for a new tag, even when both writes fall within the same second.
  write_file(server->site_root() / "inc/site.css", digits(3001));
  EXPECT_NE(header(v.get("/inc/site.css"), http::field::etag), header(sheet, http::field::etag));
}

TEST_F(StaticFilesTest, ConditionalAndRangeRequestsGetTheirStatusAndBytes) {
  const std::string content = digits(3000);
  write_file(server->site_root() / "inc/site.css", content);
  Visitor v(server->port());
  const std::string etag = header(v.get("/inc/site.css"), http::field::etag);
  const std::string modified = last_modified_of(server->site_root() / "inc/site.css");

  struct Case {
    test_support::Headers headers;
    int status;
    std::string body;
    // Empty means the answer must carry no Content-Range at all.
    std::string content_range;
  };
  // If-None-Match outranks If-Modified-Since: with both sent, a tag that does not match gives 200
  // although the date does. An unreadable date and a request for two ranges are answered as if the
  // header were absent. "bytes=-5" means the last five of 3000, so 2995 to 2999, and 3000 is one
  // past the end, hence 416. A range is cut from the uncompressed bytes even when gzip is
  // accepted.
  const std::vector<Case> cases = {
      {{{"If-None-Match", etag}}, 304, "", ""},
      {{{"If-None-Match", "W/" + etag}}, 304, "", ""},
      {{{"If-None-Match", "\"other\", " + etag}}, 304, "", ""},
      {{{"If-None-Match", "*"}}, 304, "", ""},
      {{{"If-None-Match", "\"other\""}}, 200, content, ""},
      {{{"If-Modified-Since", modified}}, 304, "", ""},
      {{{"If-Modified-Since", "Thu, 01 Jan 1970 00:00:00 GMT"}}, 200, content, ""},
      {{{"If-Modified-Since", "yesterday"}}, 200, content, ""},
      {{{"If-None-Match", "\"other\""}, {"If-Modified-Since", modified}}, 200, content, ""},
      {{{"Range", "bytes=0-3"}}, 206, "0123", "bytes 0-3/3000"},
      {{{"Range", "bytes=-5"}}, 206, "56789", "bytes 2995-2999/3000"},
      {{{"Range", "bytes=2998-"}}, 206, "89", "bytes 2998-2999/3000"},
      {{{"Range", "bytes=3000-"}}, 416, "", "bytes */3000"},
      {{{"Range", "bytes=0-1,5-6"}}, 200, content, ""},
      {{{"Range", "bytes=0-3"}, {"If-Range", etag}}, 206, "0123", "bytes 0-3/3000"},
      {{{"Range", "bytes=0-3"}, {"If-Range", modified}}, 206, "0123", "bytes 0-3/3000"},
      {{{"Range", "bytes=0-3"}, {"If-Range", "\"old\""}}, 200, content, ""},
      {{{"Range", "bytes=0-3"}, {"Accept-Encoding", "gzip"}}, 206, "0123", "bytes 0-3/3000"},
  };
  for (const Case& c : cases) {
    // Only names the case in failure messages.
    std::string asked;
    for (const auto& [name, value] : c.headers) asked += name + ": " + value + "; ";
    auto answer = v.get("/inc/site.css", c.headers);
    EXPECT_EQ(answer.result_int(), c.status) << asked;
    // Checked before 416 is set aside, since that answer must still tell the file's size.
    EXPECT_EQ(header(answer, http::field::content_range), c.content_range) << asked;
    if (c.status == 416) continue;  // its body is the error page
    EXPECT_EQ(answer.body(), c.body) << asked;
    EXPECT_EQ(header(answer, http::field::etag), etag) << asked;
    // A 304 has no body and so no type, but it does repeat the tag.
    EXPECT_EQ(header(answer, http::field::content_type), c.status == 304 ? "" : "text/css") << asked;
  }

  auto head = v.send(http::verb::head, "/inc/site.css", "", {{"Range", "bytes=0-3"}});
  EXPECT_EQ(head.result_int(), 200) << "a range is for GET only";
  EXPECT_EQ(header(head, http::field::content_length), "3000");
}

// Bytes no two blocks of a file share, so that a block sent twice, out of
// order or cut short shows.
std::string scrambled(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 1;
  for (char& byte : bytes) {
    // Unsigned arithmetic wraps at 32 bits, which is intended. The start value is fixed, so a
    // given size always yields the same bytes.
    state = state * 1664525 + 1013904223;
    // The top byte is taken because the lowest byte of such a sequence repeats within 256 steps,
    // and equal blocks would then go unnoticed.
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// The replies a connection received one after another, each to GET unless
// marked as to HEAD; nothing may follow the last.
std::vector<test_support::Answer> replies_in(std::string_view bytes, const std::vector<bool>& to_head) {
  std::vector<test_support::Answer> replies;
  // One fresh parser for each expected reply; bytes is shortened as they are consumed, so the next
  // parser starts where the last one stopped.
  for (bool head : to_head) {
    http::response_parser<http::string_body> parser;
    // Set well above the half megabyte sent below, so that a body is not refused for its size.
    parser.body_limit(64 * 1024 * 1024);
    // Without this the parser stops after the header and leaves the body for another call.
    parser.eager(true);
    // A reply to HEAD states a Content-Length but has no body. Unless told so, the parser would
    // take the start of the next reply for it.
    parser.skip(head);
    while (!parser.is_done()) {
      boost::beast::error_code ec;
      const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
      bytes.remove_prefix(used);
      // Consuming nothing means the bytes ran out in the middle of a reply; without this test the
      // loop would not end. The replies read so far are returned, so the caller checks their
      // number.
      if (ec || used == 0) {
        ADD_FAILURE() << "reply " << replies.size() + 1 << " is cut short: " << ec.message();
        return replies;
      }
    }
    replies.push_back(parser.release());
  }
  EXPECT_TRUE(bytes.empty()) << bytes.size() << " bytes after the last reply";
  return replies;
}

// A file larger than what is kept in memory is read from disk in blocks:
// the whole of it, its ranges and its head keep the framing of one
// keep-alive connection exactly.
TEST_F(StaticFilesTest, ALargeFileGoesOutWholeAndByRangeByteForByte) {
  // Twice 256 KiB and a tail of 1234, together 525522 bytes, so the length is no round multiple
  // and the end of the file is tested too.
  const std::string picture = scrambled(2 * 256 * 1024 + 1234);
  write_file(server->site_root() / "vemo/uppic/large.jpg", picture);
  RawConnection connection(server->port());
  const std::string host = " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  // All five requests go out in one write and are answered in turn on one connection. The first
  // range runs across offset 262144, which is 256 KiB; the last request asks for the close that
  // ends read_all.
  connection.write("GET /vemo/uppic/large.jpg" + host + "\r\n" +
                   "HEAD /vemo/uppic/large.jpg" + host + "\r\n" +
                   "GET /vemo/uppic/large.jpg" + host + "Range: bytes=262000-263999\r\n\r\n" +
                   "GET /vemo/uppic/large.jpg" + host + "Range: bytes=-1000\r\n\r\n" +
                   "GET /vemo/uppic/a.jpg" + host + "Connection: close\r\n\r\n");
  const auto replies = replies_in(connection.read_all(), {false, true, false, false, false});
  // An assertion that stops the test, because the lines below index all five replies.
  ASSERT_EQ(replies.size(), 5u);

  EXPECT_EQ(replies[0].result_int(), 200);
  EXPECT_EQ(header(replies[0], http::field::content_length), std::to_string(picture.size()));
  // Compared inside EXPECT_TRUE so that a mismatch does not print half a megabyte of bytes.
  EXPECT_TRUE(replies[0].body() == picture) << "the whole file, " << replies[0].body().size() << " bytes";
  EXPECT_EQ(replies[1].result_int(), 200);
  EXPECT_EQ(header(replies[1], http::field::content_length), std::to_string(picture.size()));
  EXPECT_EQ(replies[2].result_int(), 206);
  EXPECT_EQ(header(replies[2], http::field::content_range), "bytes 262000-263999/525522");
  EXPECT_TRUE(replies[2].body() == picture.substr(262000, 2000));
  EXPECT_EQ(replies[3].result_int(), 206);
  EXPECT_TRUE(replies[3].body() == picture.substr(picture.size() - 1000));
  // The small file comes last on the same connection: a byte too many or too few in the replies
  // before it would spoil this one.
  EXPECT_EQ(replies[4].body(), std::string("\xff\xd8\xff\x00jpeg", 8));
}

TEST(WithheldFilesTest, TheDatabaseItsJournalsAndTheRunFolderAreNeverServedWhateverTheirNames) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto root = std::filesystem::temp_directory_path() / ("lanteva_withheld_" + std::to_string(::getpid()));
  for (const char* file : {"store.png", "store.png-wal", "run/list.txt", "running.txt", "store.png.txt"}) {
    write_file(root / file, "bytes");
  }
  // The first list holds the folders to search, the second the paths to withhold, one a file and
  // one a folder.
  server::StaticFiles files({root}, {root / "store.png", root / "run"});
  // The address is handed to find separately, so the request's own target "/" plays no part; it
  // supplies the method and the headers, of which there are none.
  const server::HttpRequest get(http::verb::get, "/", 11);
  EXPECT_FALSE(files.find("/store.png", get));
  EXPECT_FALSE(files.find("/store.png-wal", get));
  EXPECT_FALSE(files.find("/run/list.txt", get));
  EXPECT_TRUE(files.find("/running.txt", get)) << "a name that only begins like the run folder";
  // A withheld database also covers names that continue with a hyphen, such as its -wal journal,
  // but not one that continues with a dot.
  EXPECT_TRUE(files.find("/store.png.txt", get));
  // Reached even when a check above fails, since EXPECT does not leave the test.
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace lanteva
