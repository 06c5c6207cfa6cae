#include "support/schema_template.h"

#include "subsystems.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace lanteva::test_support {
namespace {

// Serialises the building of PostgreSQL templates on one server; a number
// no other lock of the program or the tests uses.
constexpr std::int32_t template_lock_key = 7315202;

// FNV-1a, the same in every process and every build.
std::string digest_of(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (int shift = 60; shift >= 0; shift -= 4) out += digits[(hash >> shift) & 0x0f];
  return out;
}

// Everything migrate runs on the engine, so any change to a step changes it.
std::string schema_digest(db::Engine engine) {
  return digest_of(db::fresh_migration_text(all_schema_steps(), engine));
}

// An exclusive lock on a file while this lives; the kernel lets go when
// the process dies, so a crashed builder never blocks the next run.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) {
      const std::string reason = std::strerror(errno);
      if (fd_ >= 0) ::close(fd_);
      throw std::runtime_error("cannot lock " + path.string() + ": " + reason);
    }
  }
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

void remove_sqlite_files(const std::filesystem::path& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + suffix);
}

// In the build folder beside the test program: each build has its own,
// and nothing is left in the temporary folder.
std::filesystem::path build_sqlite_template() {
  const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "schema_templates";
  std::filesystem::create_directories(folder);
  const auto file = folder / ("sqlite-" + schema_digest(db::Engine::sqlite) + ".db");
  FileLock lock(folder / "lock");
  if (std::filesystem::exists(file)) return file;

  // Older schemas' templates: this program never uses them.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() != "lock") std::filesystem::remove_all(entry.path());
  }
  const auto building = folder / "building.db";
  const auto copied = folder / "copied.db";
  const std::string connection = "sqlite:" + building.string();
  db::migrate(*db::Database::open(connection), all_schema_steps());
  // One consistent file, whatever the pool still holds; renamed into place
  // whole, so a builder that dies leaves no half template behind.
  db::Database::open(connection)->execute("VACUUM INTO ?", {Variant(copied.string())});
  db::Database::close(connection);
  remove_sqlite_files(building);
  std::filesystem::rename(copied, file);
  return file;
}

std::string build_postgres_template(const std::string& server_uri) {
  const std::string name = "lanteva_template_" + schema_digest(db::Engine::postgresql);
  const std::string building = name + "_building";
  auto server = db::Database::open(server_uri);
  server->transaction([&](db::Session& session) {
    session.query("SELECT pg_advisory_xact_lock(?)", {Variant(template_lock_key)});
    if (!session.query("SELECT 1 FROM pg_database WHERE datname = ?", {Variant(name)}).eof()) return;
    // CREATE DATABASE runs outside a transaction, on another connection;
    // this one holds the lock meanwhile.
    server->execute("DROP DATABASE IF EXISTS " + building + " WITH (FORCE)");  // a builder that died
    server->execute("CREATE DATABASE " + building);
    const std::string connection = with_database_name(server_uri, building);
    db::migrate(*db::Database::open(connection), all_schema_steps());
    db::Database::close(connection);  // a template must have no connections
    server->execute("ALTER DATABASE " + building + " RENAME TO " + name);
  });
  return name;
}

}  // namespace

const std::filesystem::path& sqlite_schema_template() {
  static const std::filesystem::path file = build_sqlite_template();
  return file;
}

const std::string& postgres_schema_template(const std::string& server_uri) {
  static const std::string name = build_postgres_template(server_uri);
  return name;
}

std::string with_database_name(const std::string& server_uri, const std::string& name) {
  const std::size_t authority = server_uri.find("://");
  const std::size_t after_authority = authority == std::string::npos ? 0 : authority + 3;
  const std::size_t query = server_uri.find('?', after_authority);
  const std::string head = server_uri.substr(0, query);
  const std::string tail = query == std::string::npos ? "" : server_uri.substr(query);
  const std::size_t path = head.find('/', after_authority);
  return head.substr(0, path) + "/" + name + tail;
}

}  // namespace lanteva::test_support
