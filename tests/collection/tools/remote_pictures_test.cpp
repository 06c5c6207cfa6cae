// Remote pictures saved into a dated folder of a real site folder from a
// real server on loopback, through the component's members.
#include "frame/setup.h"
#include "platform/random.h"
#include "support/fixture_http_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace lanteva {
namespace {

namespace fs = std::filesystem;
using test_support::FixtureHttpServer;

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened reads as
// empty text, which then fails the comparison with the expected bytes.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class RemotePicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps runs on the same machine out of each other's folders.
    root_ = fs::temp_directory_path() / ("lanteva_pictures_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
    page_.Server = std::make_shared<host::ServerUtility>(root_, "/vemo/admin_denglu/admin_caijie.asp");
    page_.Server->fetch_policy.allow_private_addresses = true;
    // The folder and file names come from the clock. The fixed time gives the folder 2024-3/ and
    // names that start with 202439857, the parts 2024, 3, 9, 8, 5 and 7 without leading zeros.
    set_clock([] { return *DateTime::from_parts(2024, 3, 9, 8, 5, 7); });
    server_.answer("/pics/a.jpg", {200, "Content-Type: image/jpeg\r\n", std::string(150, 'A')});
    // With 99 bytes this picture is below the smallest size that gets saved, while the 150 bytes
    // of a.jpg are enough.
    server_.answer("/pics/tiny.gif", {200, "Content-Type: image/gif\r\n", std::string(99, 'B')});
  }
  void TearDown() override {
    // The clock is shared by the whole process, so the fixed one has to go before the next test
    // runs.
    set_clock({});
    fs::remove_all(root_);
  }

  // The folder of today's pictures, created as the article collection does.
  std::string dated_folder() {
    // Date form 0 is year-month, here "2024-3/". The members take their arguments by reference, so
    // each one needs a named Variant.
    Variant form(std::int16_t{0});
    Variant folder = Variant("/vemo/NewsUpload/" + text_of(page_.BuildDatePath(form)));
    page_.CreatedPathEx(folder);
    return text_of(folder);
  }

  fs::path root_;
  setup page_;
  FixtureHttpServer server_;
};

TEST_F(RemotePicturesTest, SavesAPictureUnderItsDatedFolderAndPointsTheTextAtTheCopy) {
  const std::string folder = dated_folder();
  ASSERT_EQ(folder, "/vemo/NewsUpload/2024-3/");
  const std::string remote = server_.url("/pics/a.jpg");
  // The first seeding reveals the number the component is going to draw, the second rewinds the
  // generator. This holds only while the file name is the first thing drawn from it.
  seed_random(42);
  const int drawn = random_between(100, 999);
  seed_random(42);

  // The same picture appears twice, the second time with other letter case, other quotes and a
  // query. Only the address part is to be replaced, so "?v=2" stays behind the local name.
  Variant content = Variant("<p><img src=\"" + remote + "\"> and <IMG SRC='" + remote + "?v=2'></p>");
  Variant path(folder);
  const std::string localised = text_of(page_.RemoteToLocal(content, path));

  const std::string name = "202439857" + std::to_string(drawn) + ".jpg";
  EXPECT_EQ(localised, "<p><img src=\"" + folder + name + "\"> and <IMG SRC='" + folder + name + "?v=2'></p>");
  EXPECT_EQ(read_file(root_ / "vemo/NewsUpload/2024-3" / name), std::string(150, 'A'));
  // A saved file is listed once with a bar before it, however often the text mentions it.
  EXPECT_EQ(text_of(page_.get_AllFileName()), "|" + folder + name);
  EXPECT_EQ(server_.requests(), 1);  // one download for both mentions
}

TEST_F(RemotePicturesTest, DrawsANewNameRatherThanOverwriteAnEarlierPicture) {
  const std::string folder = dated_folder();
  seed_random(7);
  // The same seed yields the same first number, so this is the name the component would pick
  // first.
  const std::string taken = "202439857" + std::to_string(random_between(100, 999)) + ".jpg";
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the component looks for it.
  std::ofstream(root_ / "vemo/NewsUpload/2024-3" / taken) << "earlier picture";
  seed_random(7);

  Variant content = Variant("<img src=" + server_.url("/pics/a.jpg") + ">");
  Variant path(folder);
  const std::string localised = text_of(page_.RemoteToLocal(content, path));

  EXPECT_EQ(read_file(root_ / "vemo/NewsUpload/2024-3" / taken), "earlier picture");
  EXPECT_EQ(localised.find(taken), std::string::npos);
  EXPECT_NE(localised.find(folder + "202439857"), std::string::npos) << localised;
  // The 17 characters are the slash, nine date digits, three drawn digits and ".jpg", which is the
  // part that completes the folder path.
  EXPECT_EQ(fs::file_size(root_ / ("vemo/NewsUpload/2024-3" + localised.substr(localised.rfind('/'), 17))), 150u);
}

TEST_F(RemotePicturesTest, KeepsTheAddressOfAPictureThatIsTooSmallTooLargeOrElsewhere) {
  const std::string folder = dated_folder();
  Variant kb(std::int16_t{0});
  page_.set_MaxSize(kb);
  const std::string tiny = "<img src=" + server_.url("/pics/tiny.gif") + ">";
  Variant content(tiny);
  Variant path(folder);
  EXPECT_EQ(text_of(page_.RemoteToLocal(content, path)), tiny);
  EXPECT_EQ(text_of(page_.get_AllFileName()), "");

  // One byte more than the 1 KB limit of 1024 bytes.
  server_.answer("/pics/big.png", {200, "", std::string(1025, 'C')});
  Variant one_kb(std::int16_t{1});
  page_.set_MaxSize(one_kb);
  Variant big_file(folder + "big.png");
  Variant big_url(server_.url("/pics/big.png"));
  EXPECT_FALSE(page_.SaveRemoteFile(big_file, big_url).as_bool());
  // Exactly 1024 bytes, so the limit itself is still allowed.
  server_.answer("/pics/fits.png", {200, "", std::string(1024, 'C')});
  Variant fits_url(server_.url("/pics/fits.png"));
  // The same file name can be used here because the refused download before it left no file
  // behind.
  EXPECT_TRUE(page_.SaveRemoteFile(big_file, fits_url).as_bool());
  EXPECT_FALSE(page_.SaveRemoteFile(big_file, fits_url).as_bool());  // never over an existing file

  // The host has no dot and is not taken for a remote address, so the text comes back unchanged.
  const std::string no_dot = "<img src=http://localhost/pics/a.jpg>";
  Variant elsewhere(no_dot);
  EXPECT_EQ(text_of(page_.RemoteToLocal(elsewhere, path)), no_dot);
}

TEST(FileNames, FollowTheDateRules) {
  set_clock([] { return *DateTime::from_parts(2009, 5, 14, 9, 5, 7); });
  setup page;
  // The two arrays run in parallel. Forms 0 to 6 each have a layout; 7 and -1 lie outside and give
  // empty text.
  const char* folders[] = {"2009-5/", "2009_5/", "20095/", "2009/", "2009/5/", "2009/5/14/", "2009514/", "", ""};
  const int forms[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};
  for (int i = 0; i < 9; ++i) {
    Variant form(std::int32_t{forms[i]});
    EXPECT_EQ(text_of(page.BuildDatePath(form)), folders[i]) << forms[i];
  }
  Variant jpg("jpg");
  const std::string name = text_of(page.GetRndFileName(jpg));
  EXPECT_EQ(name.substr(0, 10), "2009514957");
  // Ten date characters, 2009 5 14 9 5 7, then three drawn digits and ".jpg".
  EXPECT_EQ(name.size(), 10u + 3 + 4);
  set_clock({});

  // The extension is what follows the last dot, or the whole text without a dot. A query is not
  // cut off first, so "1.5" at its end yields "5".
  const struct {
    const char* name;
    const char* extension;
  } names[] = {{"a.b.c", "c"}, {"abc", "abc"}, {"a.jpg?x=1.5", "5"}, {"", ""}};
  for (const auto& n : names) {
    Variant text(n.name);
    EXPECT_EQ(text_of(page.GetFileExtName(text)), n.extension);
  }
  // Sizes come out in KB: 1.5 MB is 1.5 * 1024 = 1536. Bytes are divided by 1024 and the fraction
  // dropped, so 3000 gives 2 and 500 gives 0. A lone "B" is not read as bytes, and a text that
  // does not start with an ASCII number gives 0.
  const struct {
    const char* text;
    double kb;
  } sizes[] = {{"12K", 12}, {"12 KB", 12}, {"1.5 MB", 1536}, {"2 GB", 2097152}, {"500 BYTES", 0},
               {"3000 BYTE", 2}, {"500B", 500}, {"about 3 KB", 0}, {"１２ＫＢ", 0}};
  for (const auto& s : sizes) {
    Variant text(s.text);
    EXPECT_DOUBLE_EQ(CDbl(page.FormatSize(text)), s.kb) << s.text;
  }
}

}  // namespace
}  // namespace lanteva
