// Server paths of the collection in a real site folder: mapping, folder
// creation and deletion, none of them reaching outside the site.
#include "frame/member_table.h"
#include "frame/setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace lanteva {
namespace {

namespace fs = std::filesystem;

// The site is a subfolder of base_, so a test can put files and folders next to it and see whether
// an operation got out of the site.
class ServerPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("lanteva_paths_" + std::to_string(std::random_device{}()));
    root_ = base_ / "site";
    fs::create_directories(root_ / "vemo/admin_denglu");
    page_.Server = std::make_shared<host::ServerUtility>(root_, "/vemo/admin_denglu/admin_caijie.asp");
  }
  void TearDown() override { fs::remove_all(base_); }

  // Calls a member by its name and returns the result as text, so a Boolean arrives as "True" or
  // "False". The argument list is local: a value written back into it is lost here.
  std::string call(std::string_view name, Variant argument) {
    Arguments arguments{std::move(argument)};
    return text_of(call_member(page_, name, arguments));
  }

  fs::path base_, root_;
  setup page_;
};

TEST_F(ServerPathsTest, MapsSitePathsAndRefusesWhatLeavesTheSite) {
  const std::string site = root_.string();
  // An empty path stands for the folder of the running script.
  EXPECT_EQ(call("CheckMapPath", ""), site + "/vemo/admin_denglu/");
  // Outer blanks and the doubled slash are removed before mapping.
  EXPECT_EQ(call("CheckMapPath", " /vemo//NewsUpload/ "), site + "/vemo/NewsUpload/");
  EXPECT_EQ(call("CheckMapPath", "\\vemo\\x"), site + "/vemo/x/");
  // CheckMapPath ends its result with a slash, as for a folder; ChkMapPath leaves a file path as
  // it is.
  EXPECT_EQ(call("ChkMapPath", "/vemo/a.jpg"), site + "/vemo/a.jpg");
  // A refused path shows as a lone slash from CheckMapPath, but as empty text from ChkMapPath.
  EXPECT_EQ(call("CheckMapPath", "../../../etc"), "/");
  EXPECT_EQ(call("ChkMapPath", "/../secret.txt"), "");
  EXPECT_EQ(call("ChkMapPath", "C:/data//pics"), "");

  fs::create_directory(base_ / "outside");
  // The text of a path through this link stays within the site, so only resolving the link on disk
  // reveals that it leads out.
  fs::create_directory_symlink(base_ / "outside", root_ / "link");
  EXPECT_EQ(call("ChkMapPath", "/link/a.jpg"), "");
  EXPECT_EQ(call("CheckPath", "  /x  "), "/x/");
  // Empty text gains no slash, or it would turn into the site root.
  EXPECT_EQ(call("CheckPath", ""), "");
}

TEST_F(ServerPathsTest, CreatesFoldersAndDeletesFilesOnlyInsideTheSite) {
  EXPECT_EQ(call("CreatedPathEx", "/vemo/NewsUpload/2024-3/"), "True");
  EXPECT_TRUE(fs::is_directory(root_ / "vemo/NewsUpload/2024-3"));
  // The answer is "True" although nothing was created, so callers cannot learn of a refusal from
  // it; the file system decides.
  EXPECT_EQ(call("CreatedPathEx", "/../escaped/"), "True");
  EXPECT_FALSE(fs::exists(base_ / "escaped"));
  fs::create_directory(base_ / "outside");
  fs::create_directory_symlink(base_ / "outside", root_ / "link");
  call("CreatedPathEx", "/link/made/");
  EXPECT_FALSE(fs::exists(base_ / "outside/made"));

  std::ofstream(root_ / "vemo/admin_denglu/itemid.dat") << "1";
  std::ofstream(base_ / "outside/keep.txt") << "keep";
  EXPECT_EQ(call("DeleteFiles", (root_ / "vemo/admin_denglu/itemid.dat").string()), "True");
  EXPECT_FALSE(fs::exists(root_ / "vemo/admin_denglu/itemid.dat"));
  // DeleteFiles also answers "True" for files outside, behind the link or absent. The check on
  // keep.txt at the end is what shows that the outside file was left alone.
  EXPECT_EQ(call("DeleteFiles", (base_ / "outside/keep.txt").string()), "True");
  EXPECT_EQ(call("DeleteFiles", (root_ / "link/keep.txt").string()), "True");
  EXPECT_EQ(call("DeleteFiles", (root_ / "missing.dat").string()), "True");
  EXPECT_TRUE(fs::exists(base_ / "outside/keep.txt"));
}

TEST(CollectionTools, AreCallableByNameWithTheirDefaults) {
  setup page;
  Arguments none;
  // PictureEx reports state that FormatContentUrl leaves on the page object, so the order of these
  // calls matters.
  EXPECT_EQ(text_of(call_member(page, "PictureEx", none)), "False");
  Arguments content{Variant("<img src=a.jpeg>"), Variant("http://host/d/p.htm")};
  EXPECT_EQ(text_of(call_member(page, "FormatContentUrl", content)), "<img src=http://host/d/a.jpeg>");
  EXPECT_EQ(text_of(call_member(page, "PictureEx", none)), "True");
  Arguments extensions{Variant("png")};
  call_member(page, "AllowExt", extensions);
  // An empty second argument asks for the default slice length of 2, which is then written back
  // into the argument.
  Arguments title{Variant("abc"), Variant()};
  EXPECT_EQ(text_of(call_member(page, "KeyWord", title)), "|ab|bc|c|");
  EXPECT_EQ(text_of(title[1]), "2");  // Num written back
  const int hits = CInt(call_member(page, "GetRndHits", none));
  EXPECT_GE(hits, 100);
  EXPECT_LE(hits, 999);
  // For these names only the lookup is checked; none is called in the loop.
  for (std::string_view name : {"CheckHTTP", "GetRemoteData", "CheckMapPath", "ChkMapPath", "CreatedPathEx",
                                "DeleteFiles", "FindMatch", "CutFixed", "GetArray", "CutFixate", "ReplaceTrim",
                                "ReplacedTrim", "CheckMatch", "CheckHTML", "FormatRemoteUrl", "FormatContentUrl",
                                "FormatUrl", "Formatime", "Html2Ubb", "ReplaceClass", "FormatStr", "KeyWord",
                                "SaveRemoteFile", "RemoteToLocal", "PictureEx", "AllFileName", "MaxSize", "AllowExt",
                                "FormatSize", "BuildDatePath", "GetRndFileName", "GetFileExtName", "GetRndHits",
                                "CheckPath"}) {
    EXPECT_NE(component_registry().find_method(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace lanteva
