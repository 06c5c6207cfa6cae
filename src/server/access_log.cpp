#include "server/access_log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace lanteva::server {

namespace {
std::mutex log_mutex;
}

void log_line(std::string_view text) {
  std::lock_guard lock(log_mutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void log_access(std::string_view remote_address, std::string_view method, std::string_view path, int status,
                std::size_t body_bytes, std::chrono::steady_clock::duration took) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  std::string line;
  line.append(remote_address).append(" ").append(method).append(" ");
  // Control bytes in a logged path could forge log lines.
  for (char c : path) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  line.append(" ").append(std::to_string(status)).append(" ").append(std::to_string(body_bytes));
  line.append(" ").append(std::to_string(ms)).append("ms");
  log_line(line);
}

}  // namespace lanteva::server
