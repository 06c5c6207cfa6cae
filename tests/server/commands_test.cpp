/*
 * Runs the built program as a child process and checks its exit status, its output and what it
 * leaves in the database. Each run passes its input and output through files in a temporary
 * folder, with the shell doing the redirection. The child is given the fixture's connection
 * string, so the tests can read its results back through db(). One fixture begins with an empty
 * database and the other with a migrated one.
 */
#include "frame/md5.h"
#include "server/loopback.h"
#include "subsystems.h"
#include "support/temporary_folder.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lanteva {
namespace {

// What one finished run left behind. The status is the exit code, or -1 if the process did not
// exit normally; the two output streams are kept apart because refusals are looked for in err.
struct Run {
  int status;
  std::string out;
  std::string err;
};

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, so each one closes the word, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Reads in binary so the bytes stay as written. A file that cannot be opened gives empty text.
std::string read_whole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The built program with these arguments and this standard input.
Run lanteva(const std::vector<std::string>& arguments, const std::string& input = "") {
  const test_support::TemporaryFolder folder("lanteva_run_");
  // The unnamed stream is closed at the end of this statement, so the input is complete on disk
  // before the child opens it.
  std::ofstream(folder / "in", std::ios::binary) << input;
  std::string command = quoted(LANTEVA_BINARY);
  for (const auto& argument : arguments) command += " " + quoted(argument);
  command += " <" + quoted((folder / "in").string()) + " >" + quoted((folder / "out").string()) + " 2>" +
             quoted((folder / "err").string());
  int raw = std::system(command.c_str());
  // std::system returns a wait status, which must be unpacked to get the exit code. Both files are
  // read while the result is being built, before the folder object is destroyed.
  return Run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_whole(folder / "out"), read_whole(folder / "err")};
}

// A fresh install: the commands find an empty database.
class CommandsTest : public test_support::EngineTest {};
// A site already set up: every table there, so a command has no schema to apply.
class CommandsOnASiteTest : public test_support::MigratedEngineTest {};

TEST_P(CommandsTest, CreateAdminStoresTheDigestOfTheTrimmedPasswordOnce) {
  // The blanks and the line end are not part of the password; the digest checked below is that of
  // "密码123" alone.
  auto made = lanteva({"create-admin", "--db", connection_string(), "boss"}, " 密码123 \n");
  ASSERT_EQ(made.status, 0) << made.err;
  auto row = db().query("SELECT pass, dj FROM j_admin WHERE juser = 'boss'");
  ASSERT_FALSE(row.eof());
  EXPECT_EQ(row.field("pass"), Variant(frame::md5_digest("密码123")));
  EXPECT_EQ(row.field("dj"), Variant("1"));

  auto again = lanteva({"create-admin", "--db", connection_string(), "boss"}, "other\n");
  EXPECT_NE(again.status, 0);
  EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;

  // Blanks alone count as empty after trimming. The query that follows checks that the refusal
  // left no account behind.
  auto empty = lanteva({"create-admin", "--db", connection_string(), "chief"}, "   \n");
  EXPECT_NE(empty.status, 0);
  EXPECT_NE(empty.err.find("password is empty"), std::string::npos) << empty.err;
  EXPECT_TRUE(db().query("SELECT id FROM j_admin WHERE juser = 'chief'").eof());
}

TEST_P(CommandsOnASiteTest, CreateAgentMakesAnAgentThatSignsInToItsOwnRegion) {
  auto made = lanteva({"create-agent", "--db", connection_string(), "--province", "上海", "--city", "上海市",
                       "--district", "浦东", "--display-name", "张三", "dl1"},
                      " agentpw \n");
  ASSERT_EQ(made.status, 0) << made.err;
  auto row = db().query("SELECT pass, dj, adname, adsheng, adqdl, adqy, adje, addlkey FROM j_admin WHERE juser = 'dl1'");
  ASSERT_FALSE(row.eof());
  EXPECT_EQ(row.field("pass"), Variant(frame::md5_digest("agentpw")));
  EXPECT_EQ(row.field("dj"), Variant("yes"));
  EXPECT_EQ(row.field("adname"), Variant("张三"));
  EXPECT_EQ(text_of(row.field("adsheng")) + "/" + text_of(row.field("adqdl")) + "/" + text_of(row.field("adqy")),
            "上海/上海市/浦东");
  EXPECT_EQ(CLng(row.field("adje")), 0);
  EXPECT_EQ(CLng(row.field("addlkey")), 0);

  // Uses the program's own component registry rather than probe pages, so the new agent signs in
  // and opens a real agent page.
  test_support::LoopbackServer server(component_registry(), connection_string());
  test_support::Visitor agent(server.port());
  auto signed_in = agent.post("/vemo/fzdl/inddl.asp?id=0", "username=dl1&password=agentpw");
  EXPECT_EQ(signed_in.result_int(), 302);
  EXPECT_EQ(test_support::header(signed_in, boost::beast::http::field::location), "/vemo/fzdl/index.asp");
  const std::string home = test_support::text_of_gbk(agent.get("/vemo/fzdl/shdl.asp"));
  EXPECT_NE(home.find("浦东"), std::string::npos) << home;
  EXPECT_NE(home.find("你还没有开通。"), std::string::npos);

  struct Refusal {
    std::vector<std::string> arguments;
    const char* says;
  };
  for (const Refusal& r : {
           // The cases are a name already taken, a province that is not accepted, and a city that
           // is blank once trimmed. The last two can share the name dl2 because neither may create
           // it.
           Refusal{{"--province", "上海", "--city", "上海市", "--district", "浦东", "dl1"}, "exists already"},
           Refusal{{"--province", "火星", "--city", "上海市", "--district", "浦东", "dl2"}, "province"},
           Refusal{{"--province", "上海", "--city", " ", "--district", "浦东", "dl2"}, "--city and --district"},
       }) {
    std::vector<std::string> arguments = {"create-agent", "--db", connection_string()};
    arguments.insert(arguments.end(), r.arguments.begin(), r.arguments.end());
    auto refused = lanteva(arguments, "agentpw\n");
    EXPECT_NE(refused.status, 0) << r.says;
    EXPECT_NE(refused.err.find(r.says), std::string::npos) << refused.err;
  }
  EXPECT_TRUE(db().query("SELECT id FROM j_admin WHERE juser = 'dl2'").eof());
}

TEST_P(CommandsTest, MigrateCreatesTheTablesAndCallRunsAMemberByName) {
  auto migrated = lanteva({"migrate", "--db", connection_string()});
  ASSERT_EQ(migrated.status, 0) << migrated.err;
  // The database began empty, so a query that succeeds with no rows shows that the table was made.
  EXPECT_TRUE(db().query("SELECT id FROM j_admin").eof());

  auto digest = lanteva({"call", "--db", connection_string(), "MD5", "abc"});
  EXPECT_EQ(digest.status, 0) << digest.err;
  EXPECT_EQ(digest.out, "900150983cd24fb0d6963f7d28e17f72\n");

  // The member's arguments are texts as typed, brackets and dashes included.
  for (auto [typed, printed] : {std::pair{"[a]", "&#091;a&#093;\n"}, std::pair{"-x", "-x\n"}, std::pair{"--", "--\n"}}) {
    // The first "--" ends the options, so "-x" and even a second "--" reach the member as plain
    // text.
    auto escaped = lanteva({"call", "--db", connection_string(), "html", "--", typed});
    EXPECT_EQ(escaped.status, 0) << escaped.err;
    EXPECT_EQ(escaped.out, printed) << typed;
  }
  EXPECT_EQ(lanteva({"call", "--db", connection_string(), "html", "[b]"}).out, "&#091;b&#093;\n");
  // An unknown option ahead of the command must fail the run, not be passed over.
  EXPECT_NE(lanteva({"--bogus", "call", "--db", connection_string(), "MD5", "abc"}).status, 0);

  auto unknown = lanteva({"call", "--db", connection_string(), "no_such_member"});
  EXPECT_NE(unknown.status, 0);
  EXPECT_NE(unknown.err.find("no_such_member"), std::string::npos) << unknown.err;
}

TEST_P(CommandsOnASiteTest, CommandsTakeTheirSettingsFromTheConfigFile) {
  const test_support::TemporaryFolder folder("lanteva_config_");
  const auto config = (folder / "lanteva.toml").string();
  std::ofstream(config) << "db = \"" << connection_string() << "\"\ndata = \"" << (folder / "data").string() << "\"\n";

  // The config option is given before the command here and after it in the next run; both places
  // must work.
  auto migrated = lanteva({"--config", config, "migrate"});
  EXPECT_EQ(migrated.status, 0) << migrated.err;
  EXPECT_TRUE(std::filesystem::is_directory(folder / "data"));
  auto made = lanteva({"create-admin", "--config", config, "boss"}, "pw\n");
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_FALSE(db().query("SELECT id FROM j_admin WHERE juser = 'boss'").eof());

  // The database and data folder given on the command line keep this run within the test's own
  // places while the example's keys are still read.
  auto example = lanteva({"migrate", "--config", std::string(LANTEVA_SOURCE_DIR) + "/config/lanteva.example.toml", "--db",
                          connection_string(), "--data", (folder / "example").string()});
  EXPECT_EQ(example.status, 0) << "every key of the example is a setting: " << example.err;

  // Opening the file again replaces its content, leaving just the misspelt key. It must be refused
  // by name, or a typing error would silently leave a setting unused.
  std::ofstream(config) << "lisen = \"127.0.0.1:1\"\n";
  auto misspelt = lanteva({"--config", config, "migrate"});
  EXPECT_NE(misspelt.status, 0);
  EXPECT_NE(misspelt.err.find("lisen"), std::string::npos) << misspelt.err;
}

TEST_P(CommandsOnASiteTest, TheDatabaseSessionStoreNeedsPostgreSQL) {
  if (engine() != db::Engine::sqlite) GTEST_SKIP() << "refused on SQLite only";
  // This has to fail before serving starts: the helper waits for the child to end, so a server
  // that came up would hang the test.
  auto refused = lanteva({"serve", "--listen", "127.0.0.1:0", "--db", connection_string(), "--session-store", "database"});
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("--db must be a postgresql:// URI"), std::string::npos) << refused.err;
  // A store name that is not known is refused even by a command that serves nothing.
  EXPECT_NE(lanteva({"migrate", "--db", connection_string(), "--session-store", "disk"}).status, 0);
}

LANTEVA_ON_BOTH_ENGINES(CommandsTest);
LANTEVA_ON_BOTH_ENGINES(CommandsOnASiteTest);

}  // namespace
}  // namespace lanteva
