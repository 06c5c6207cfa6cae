#include "collection/run/run_files.h"

#include "platform/gbk.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace lanteva::collection {

std::string article_list_file(std::int32_t item_id) { return "tmpNewslist" + std::to_string(item_id) + ".dat"; }

std::filesystem::path run_file_path(const host::ServerUtility& server, std::string_view file_name) {
  return server.run_file(file_name);
}

// Read with the system's calls: every article of a run reads its list
// afresh, and a stream's set-up costs more than reading a list.
std::optional<std::string> read_run_file(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char block[16384];
  ssize_t got;
  while ((got = ::read(fd, block, sizeof block)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (got < 0) return std::nullopt;
  return decode_gbk(bytes);
}

bool write_run_file(const std::filesystem::path& file, std::string_view text) {
  static std::atomic<unsigned> written{0};
  // Ends in ".dat" too, so not even the half-written copy is ever served;
  // the process id and a counter keep two writers off each other's copy.
  const std::filesystem::path partial =
      file.parent_path() /
      ("~" + std::to_string(::getpid()) + "." + std::to_string(++written) + "." + file.filename().string());
  const std::string bytes = encode_gbk(text);
  // The page's folder holds no file of its own on disk until a run needs it.
  std::error_code no_folder;
  std::filesystem::create_directories(file.parent_path(), no_folder);
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return false;
    }
  }
  std::error_code failed;
  std::filesystem::rename(partial, file, failed);
  if (failed) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return false;
  }
  return true;
}

void delete_run_file(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

}  // namespace lanteva::collection
