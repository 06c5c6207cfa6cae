/*
 * Checks how start-up turns the settings and the host name into a connection text and a sub-site
 * prefix. lanInit returns both in one text, joined by a bar; about leaves the connection text in
 * strconn and the prefix in the session's myurl. The LanInit tests call it directly, while most
 * About tests go through start_up, which puts the settings into the Application object before
 * about runs.
 */
#include "frame/setup.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva {
namespace {

using test_support::make_test_context;
using test_support::PageRequest;

constexpr const char* blank_connection = "driver={SQL Server};server=;uid=;pwd=;database=";

// Takes the settings by value, so literals can be passed and each call has variables of its own.
std::string lan_init(Variant server, Variant user, Variant password, Variant data, Variant host_name) {
  setup component;
  return text_of(component.lanInit(server, user, password, data, host_name));
}

// A prefix needs exactly three labels: abc.example.com gives "abc", while one, two or four labels
// give none, and neither does a first label of "www". The bar is there even when nothing follows
// it.
TEST(LanInit, TakesTheSubSitePrefixOnlyFromThreeLabelHostNames) {
  struct Case {
    const char* host_name;
    const char* prefix;
  };
  const Case cases[] = {
      {"example.com", ""},
      {"abc.example.com", "abc"},
      {"www.example.com", ""},
      {"WWW.example.com", "WWW"},  // "www" is compared exactly
      {"localhost", ""},
      {"192.168.1.10", ""},
      {"a.b.example.com", ""},
      {"abc.example.com.", ""},  // the trailing dot makes a fourth, empty label
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_name);
    EXPECT_EQ(lan_init("db.local", "sa", "secret", "lanteva", c.host_name),
              std::string("driver={SQL Server};server=db.local;uid=sa;pwd=secret;database=lanteva|") +
                  c.prefix);
  }
}

TEST(LanInit, MissingSettingsLeaveTheirKeysBare) {
  EXPECT_EQ(lan_init(Variant(), Variant(), Variant(), Variant(), "abc.example.com"),
            std::string(blank_connection) + "|abc");
  EXPECT_EQ(lan_init(Variant::null(), Variant::null(), Variant::null(), Variant::null(), "example.com"),
            std::string(blank_connection) + "|");
}

struct StartedUp {
  setup component;
  std::shared_ptr<host::ScriptingContext> context;
};

// about on a request to host_name, with the given start-up settings.
void start_up(StartedUp& run, const std::string& host_name,
              const std::vector<std::pair<const char*, const char*>>& settings) {
  PageRequest request;
  // The host name has to be in the request before the context is made from it.
  request.server_name = host_name;
  run.context = make_test_context("sqlite:unused.db", request);
  for (const auto& [key, value] : settings) run.context->application->set(key, value);
  // An old value in the session shows that about writes myurl even when the prefix is empty.
  run.context->session->set("myurl", "left over");
  run.component.OnStartPage(run.context);
  run.component.about();
}

TEST(About, BuildsTheConnectionTextAndWritesTheVisitorsPrefix) {
  StartedUp run;
  start_up(run, "abc.example.com",
           {{"strSQLServer", "db.local"}, {"strSQLUser", "sa"}, {"strSQLPassword", "secret"},
            {"strSQLDataBase", "lanteva"}});

  EXPECT_EQ(run.component.strconn,
            Variant("driver={SQL Server};server=db.local;uid=sa;pwd=secret;database=lanteva"));
  EXPECT_EQ(run.component.SQLServer, Variant("db.local"));
  EXPECT_EQ(run.component.SQLUser, Variant("sa"));
  EXPECT_EQ(run.component.SQLPassword, Variant("secret"));
  EXPECT_EQ(run.component.SQLDataBase, Variant("lanteva"));
  EXPECT_EQ(run.context->session->get("myurl"), Variant("abc"));
}

TEST(About, WithoutSettingsStillWritesThePrefixOfTheMainSite) {
  StartedUp run;
  start_up(run, "www.example.com", {});

  EXPECT_EQ(run.component.strconn, Variant(blank_connection));
  EXPECT_TRUE(run.component.SQLServer.is_empty());
  EXPECT_EQ(run.context->session->get("myurl"), Variant(""));
}

// In the joined form the text ends in "pwd=se|cr|et;database=|abc", so only the last bar divides
// the two parts. Cut at the first bar, strconn would stop at "pwd=se".
TEST(About, KeepsABarInThePasswordOutOfThePrefix) {
  StartedUp run;
  start_up(run, "abc.example.com", {{"strSQLPassword", "se|cr|et"}});

  EXPECT_EQ(run.component.strconn, Variant("driver={SQL Server};server=;uid=;pwd=se|cr|et;database="));
  EXPECT_EQ(run.context->session->get("myurl"), Variant("abc"));
}

// Goes through the page runner instead of a direct call: about writes no body and does not end the
// page early.
TEST(About, RunsByNameAsAStartUpPage) {
  PageRequest request;
  request.server_name = "abc.example.com";
  const auto out = test_support::run_page_for_test("sqlite:unused.db", "about", request);

  EXPECT_EQ(out.session->get("myurl"), Variant("abc"));
  EXPECT_EQ(out.body, "");
  EXPECT_FALSE(out.ended_early);
}

}  // namespace
}  // namespace lanteva
