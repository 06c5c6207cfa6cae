// The installed program: `cmake --install` into a staging folder, the tree
// moved elsewhere, and the program there still finds the site's files
// beside itself, with no --assets.
#include "server/loopback.h"
#include "server/server_process.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lanteva {
namespace {

namespace fs = std::filesystem;

TEST(InstallTest, AnInstalledTreeMovedElsewhereServesTheSiteFilesBesideItsProgram) {
  const fs::path folder = fs::temp_directory_path() / ("lanteva_install_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string install = "DESTDIR='" + (folder / "stage").string() + "' cmake --install '" LANTEVA_BUILD_DIR
                              "' --prefix /opt/lanteva >'" + (folder / "install.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << std::ifstream(folder / "install.log").rdbuf();
  ASSERT_TRUE(fs::exists(folder / "stage/opt/lanteva/bin/lanteva"));
  ASSERT_TRUE(fs::exists(folder / "stage/opt/lanteva/share/lanteva/site/inc/showpage.js"));

  fs::rename(folder / "stage/opt/lanteva", folder / "moved");
  std::ofstream(folder / "moved/share/lanteva/site/inc/installed_only.js") << "// only in the installed tree\n";
  {
    // A database with its tables already made: what is tested is where the files come from.
    const auto database =
        test_support::ScratchDatabase::create(test_support::TestEngine::sqlite, test_support::Tables::every_table);
    test_support::ServerProcess installed(
        {"--data", (folder / "data").string(), "--db", database->connection_string(), "--workers", "1"},
        (folder / "moved/bin/lanteva").string());
    test_support::Visitor visitor(installed.port());
    EXPECT_EQ(visitor.get("/inc/showpage.js").result_int(), 200) << installed.log();
    const auto only_there = visitor.get("/inc/installed_only.js");
    EXPECT_EQ(only_there.result_int(), 200) << "the files come from the moved tree: " << installed.log();
    EXPECT_EQ(only_there.body(), "// only in the installed tree\n");
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lanteva
