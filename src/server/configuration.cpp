/*
 * Binds the program's settings to command-line options and afterwards fills in the defaults that
 * depend on other settings or on the machine. Parsing writes into the Configuration itself, with
 * "" or 0 left where nothing was given; resolve_defaults takes those values as unset, so it has to
 * run after the parse. The listen text is kept as typed until parse_listen_address splits it into
 * host and port.
 */
#include "server/configuration.h"

#include "platform/db/connection_pool.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace lanteva::server {

// CLI11 keeps references to the fields of c, so c must outlive the parsing of app.
// capture_default_str copies a field's value into the help text at this moment, so the fields must
// already hold their defaults.
void add_configuration_options(CLI::App& app, Configuration& c) {
  app.set_config("--config", "", "Read settings from this TOML or INI file (flags given too win)");
  // A misspelt key would otherwise leave its default in place unnoticed.
  app.allow_config_extras(CLI::config_extras_mode::error);
  app.add_option("--listen", c.listen, "Address and port to listen on, host:port")->capture_default_str();
  app.add_option("--data", c.data, "Data folder: the default database and site folder live here")
      ->capture_default_str();
  // No captured default here or for the site, assets and workers: they still hold "" or 0 at this
  // point, so the help text describes the derived value in words.
  app.add_option("--db", c.db, "Connection string: sqlite:PATH or postgresql://... (default sqlite:<data>/lanteva.db)");
  app.add_option("--site", c.site, "Site folder that page addresses map to (default <data>/site)");
  app.add_option("--assets", c.assets, "Folder of the site's own client files (default <prefix>/share/lanteva/site beside an installed program, "
                 "else the source tree's site/)");
  app.add_option("--workers", c.workers, "Threads that run pages (default the hardware threads; on PostgreSQL twice them, at most 64)");
  // PositiveNumber refuses 0 during the parse, before any command sees the setting.
  app.add_option("--session-timeout", c.session_timeout_minutes, "Minutes a visitor's session lives idle")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--max-header-bytes", c.max_header_bytes, "Largest request head; larger gets 431")
      ->capture_default_str();
  app.add_option("--max-body-bytes", c.max_body_bytes, "Largest request body; larger gets 413")->capture_default_str();
  app.add_option("--max-upload-bytes", c.max_upload_bytes,
                 "Largest picture the upload receivers store; a larger one is refused")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--request-timeout", c.request_timeout_seconds,
                 "Seconds to wait for a whole request (idle keep-alive connections close after it)")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_flag("--fetch-private-addresses", c.fetch_private_addresses,
               "Let the collection fetch loopback and private addresses (default off)")
      ->capture_default_str();
  app.add_option("--fetch-deadline", c.fetch_deadline_seconds,
                 "Seconds one page may spend fetching remote pages and pictures in all; then its fetches stop")
      ->capture_default_str();
  app.add_option("--max-request-keys", c.max_request_keys,
                 "Most query and form keys a request may hold; more gets 413")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--max-sessions", c.max_sessions,
                 "Most sessions kept; past it the longest idle of those nobody signed in to go first")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--max-connections", c.max_connections,
                 "Most connections open at once (kept below the descriptor limit); more are closed at once")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  // 0 means unset and is not replaced by resolve_defaults, so whoever reads the limit has to
  // handle it.
  app.add_option("--max-connections-per-address", c.max_connections_per_address,
                 "Most connections one peer address may hold open (default a quarter of --max-connections)");
  // One argument may hold several names: "a,b" becomes two entries.
  app.add_option("--server-names", c.server_names,
                 "Host names this server answers for (port and case aside); another Host gets 421 (default any)")
      ->delimiter(',');
  app.add_option("--trusted-proxy", c.trusted_proxies,
                 "Address of a balancer; its X-Forwarded-Proto: https marks the cookie Secure, its X-Forwarded-For names the visitor")
      ->delimiter(',');
  // The match is exact, so "Memory" is refused during the parse.
  app.add_option("--session-store", c.session_store,
                 "Where sessions and site values live: memory (one process) or database (several processes "
                 "on one PostgreSQL --db)")
      ->capture_default_str()
      ->check(CLI::IsMember({"memory", "database"}));
  app.add_option("--run-folder", c.run_folder,
                 "Folder of the collection run's files, seen by every process (default beside the collection page)");
  app.add_option("--sql-server", c.sql_server, "Start-up setting strSQLServer (only shown to pages)");
  app.add_option("--sql-user", c.sql_user, "Start-up setting strSQLUser");
  app.add_option("--sql-password", c.sql_password, "Start-up setting strSQLPassword");
  app.add_option("--sql-database", c.sql_database, "Start-up setting strSQLDataBase");
}

namespace {

// An installed program (<prefix>/bin/lanteva) finds the site's files where
// the install put them beside it (<prefix>/share/lanteva/site); a program
// run from its build tree takes the source tree's.
std::filesystem::path default_assets() {
  std::error_code failed;
  // The link names the running program itself, whatever the working folder or PATH. The error_code
  // form turns a failed read into the source tree's folder below instead of an exception.
  const auto program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed) {
    // Folds any ".." by text alone: a program in /opt/x/bin with a relative path of
    // "../share/lanteva/site" gives /opt/x/share/lanteva/site. The folder counts only if it
    // exists.
    const auto installed = (program.parent_path() / LANTEVA_SITE_FROM_PROGRAM).lexically_normal();
    if (std::filesystem::is_directory(installed, failed)) return installed;
  }
  return std::filesystem::path(LANTEVA_SOURCE_DIR) / "site";
}

// A PostgreSQL page waits for its server about as long as it computes, so
// two workers a core keep the cores busy; more only add threads and server
// processes that contend for the same cores (measured: twice the workers of
// SQLite served more than four times). Each may hold a connection, and the
// pool keeps only so many for reuse. SQLite's pages compute.
unsigned default_workers(const std::string& connection_string) {
  // hardware_concurrency may return 0 when the count is unknown; at least one worker must remain.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const bool waits = connection_string.starts_with("postgresql://") || connection_string.starts_with("postgres://");
  if (!waits) return cores;
  // 8 cores give 16 workers. With kept_idle at the 64 that the --workers help states, 40 cores
  // would give 80 and are cut to 64.
  return static_cast<unsigned>(std::min<std::size_t>(2 * cores, db::ConnectionPool::kept_idle));
}

}  // namespace

// Only empty or zero settings are touched, so given values stay and a second call changes nothing.
// The database and site defaults both derive from c.data, which must have its final value by now.
void resolve_defaults(Configuration& c) {
  if (c.db.empty()) c.db = "sqlite:" + (c.data / "lanteva.db").string();
  if (c.site.empty()) c.site = c.data / "site";
  if (c.assets.empty()) c.assets = default_assets();
  if (c.workers == 0) c.workers = default_workers(c.db);
}

ListenAddress parse_listen_address(const std::string& text) {
  std::string host;
  std::string port;
  if (!text.empty() && text.front() == '[') {
    // Brackets keep the colons of an IPv6 address apart from the one before the port: in
    // "[::1]:8080" the "]:" is at 4, so the host is the 3 characters from 1, "::1", and the port
    // starts at 6.
    auto close = text.find("]:");
    if (close == std::string::npos) throw std::invalid_argument("--listen \"" + text + "\": expected [address]:port");
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    // The last colon splits, so "localhost:8080" gives "localhost" and "8080".
    auto colon = text.rfind(':');
    if (colon == std::string::npos) throw std::invalid_argument("--listen \"" + text + "\": expected host:port");
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  // The order matters: stoul runs only on one to five digits, so it can neither fail on other text
  // nor overflow. "99999" passes the length test and is refused by its value. Port 0 is let
  // through; binding to it lets the system choose a free port.
  if (host.empty() || port.empty() || port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5 ||
      std::stoul(port) > 65535) {
    throw std::invalid_argument("--listen \"" + text + "\": expected host:port with a port from 0 to 65535");
  }
  return {host, static_cast<unsigned short>(std::stoul(port))};
}

}  // namespace lanteva::server
