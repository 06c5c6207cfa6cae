// A folder of the temporary folder that one test owns: made on
// construction, removed with everything in it on destruction, so a test
// that fails or throws leaves nothing behind. The test program's temporary
// folder is /dev/shm when TMPDIR is unset and it has room.
#pragma once

#include <filesystem>
#include <string>

namespace lanteva::test_support {

// prefix followed by what keeps it apart from every name the test
// processes running beside this one make.
std::string unique_name(const std::string& prefix);

class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

}  // namespace lanteva::test_support
