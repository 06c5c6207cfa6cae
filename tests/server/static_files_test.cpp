#include "server/loopback.h"
#include "server/static_files.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace lanteva {
namespace {

using test_support::header;
using test_support::LoopbackServer;
using test_support::RawConnection;
using test_support::Visitor;
namespace http = boost::beast::http;

void write_file(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

class StaticFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = test_support::ScratchDatabase::create(test_support::TestEngine::sqlite);
    server = std::make_unique<LoopbackServer>(registry, scratch->connection_string());
    write_file(server->site_root() / "vemo/uppic/a.jpg", std::string("\xff\xd8\xff\x00jpeg", 8));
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
    std::filesystem::create_directory_symlink(server->folder(), server->site_root() / "up");
  }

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

  auto head = v.send(http::verb::head, "/vemo/uppic/a.jpg", "", {});
  EXPECT_EQ(head.result_int(), 200);
  EXPECT_EQ(header(head, http::field::content_length), "8");

  EXPECT_EQ(v.post("/vemo/uppic/a.jpg", "").result_int(), 404);
  EXPECT_EQ(v.get("/vemo/uppic/").result_int(), 404);
}

TEST_F(StaticFilesTest, AFileServedBeforeIsReadAgainOnceItChangesGoesOrIsShadowed) {
  Visitor v(server->port());
  EXPECT_EQ(v.get("/inc/Gatherer.JS").body(), "function gather() {}");
  write_file(server->assets_root() / "inc/Gatherer.JS", "function gather() { return 2; }");
  EXPECT_EQ(v.get("/inc/Gatherer.JS").body(), "function gather() { return 2; }");

  write_file(server->site_root() / "inc/Gatherer.JS", "site's gatherer");
  EXPECT_EQ(v.get("/inc/Gatherer.JS").body(), "site's gatherer") << "the site folder comes first";

  std::filesystem::remove(server->site_root() / "inc/Gatherer.JS");
  std::filesystem::remove(server->assets_root() / "inc/Gatherer.JS");
  EXPECT_EQ(v.get("/inc/Gatherer.JS").result_int(), 404);
}

TEST_F(StaticFilesTest, NothingOutsideTheSiteNorItsDataOrHiddenFilesIsServed) {
  for (const char* target : {"/../secret.txt", "/%2e%2e/secret.txt", "/vemo/%2E%2E/%2e%2e/secret.txt",
                             "/vemo/..%2f..%2fsecret.txt", "/up/secret.txt", "/vemo/itemid.dat",
                             "/vemo/tmpNewslist3.dat", "/vemo/ITEMID.DAT", "/lanteva.db", "/lanteva.db-wal",
                             "/.htpasswd", "/inc/.git/config", "/inc%5cshowpage.js", "/inc/showpage.js%00.jpg"}) {
    RawConnection connection(server->port());
    connection.write(std::string("GET ") + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    std::string answer = connection.read_all();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 404 ") || answer.starts_with("HTTP/1.1 400 ")) << target << "\n" << answer;
    EXPECT_EQ(answer.find("outside the site"), std::string::npos) << target;
  }
}

TEST_F(StaticFilesTest, OnlyTheKindsOfFileASiteServesAreServed) {
  struct Case {
    const char* file;
    const char* content_type;  // nullptr: 404
  };
  for (const Case& c : {Case{"inc/site.CSS", "text/css"}, Case{"inc/font.woff2", "font/woff2"},
                        Case{"inc/font.ttf", "font/ttf"}, Case{"pics/logo.webp", "image/webp"},
                        Case{"pics/icon.ICO", "image/x-icon"}, Case{"help.htm", "text/html"},
                        Case{"robots.txt", "text/plain"}, Case{"vemo/admin_denglu/page.asp.bak", nullptr},
                        Case{"vemo/admin_denglu/page.asp", nullptr}, Case{"data/site.mdb", nullptr},
                        Case{"dump.sql", nullptr}, Case{"lanteva.toml", nullptr}, Case{"server.log", nullptr},
                        Case{"store.sqlite", nullptr}, Case{"backup.zip", nullptr}, Case{"list.json", nullptr},
                        Case{"noextension", nullptr}, Case{"lanteva.db-backup.txt", nullptr}}) {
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

TEST(WithheldFilesTest, TheDatabaseItsJournalsAndTheRunFolderAreNeverServedWhateverTheirNames) {
  auto root = std::filesystem::temp_directory_path() / ("lanteva_withheld_" + std::to_string(::getpid()));
  for (const char* file : {"store.png", "store.png-wal", "run/list.txt", "running.txt", "store.png.txt"}) {
    write_file(root / file, "bytes");
  }
  server::StaticFiles files({root}, {root / "store.png", root / "run"});
  EXPECT_FALSE(files.find("/store.png"));
  EXPECT_FALSE(files.find("/store.png-wal"));
  EXPECT_FALSE(files.find("/run/list.txt"));
  EXPECT_TRUE(files.find("/running.txt")) << "a name that only begins like the run folder";
  EXPECT_TRUE(files.find("/store.png.txt"));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace lanteva
