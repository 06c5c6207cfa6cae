#include "support/temporary_folder.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <system_error>

namespace lanteva::test_support {
namespace {

// The tests' SQLite files commit thousands of times, and on a disk each
// commit waits for a flush: that was most of a SQLite test's time. In a
// memory file system a commit is a copy. Set before any test runs, so the
// databases, the folders and the servers the tests start all land there;
// a TMPDIR of the caller's own choosing is kept.
[[maybe_unused]] const bool temporary_folder_in_memory = [] {
  constexpr const char* memory = "/dev/shm";
  constexpr std::uintmax_t room_needed = 512ull << 20;  // a run at -j15 holds a few dozen databases
  std::error_code error;
  if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory(memory, error) &&
      ::access(memory, W_OK) == 0 && std::filesystem::space(memory, error).available >= room_needed && !error) {
    ::setenv("TMPDIR", memory, 0);
  }
  return true;
}();

}  // namespace

std::string unique_name(const std::string& prefix) {
  static std::atomic<int> counter{0};
  static const unsigned salt = std::random_device{}();
  return prefix + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(salt % 100000);
}

TemporaryFolder::TemporaryFolder(const std::string& prefix)
    : path_(std::filesystem::temp_directory_path() / unique_name(prefix)) {
  std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace lanteva::test_support
