#include "server/access_log.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lanteva::server {

namespace {

// Past this many unwritten lines the log is not keeping up; further lines
// are counted and the count written instead, so memory stays bounded.
constexpr std::size_t most_pending_lines = 100'000;

class LogWriter {
 public:
  LogWriter() : thread_([this] { run(); }) {}

  ~LogWriter() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_writer_.notify_one();
    thread_.join();
  }

  void add(std::string line) {
    {
      std::lock_guard lock(mutex_);
      if (pending_.size() >= most_pending_lines) {
        ++dropped_;
        return;
      }
      pending_.push_back(std::move(line));
      ++queued_;
    }
    wake_writer_.notify_one();
  }

  void flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queued_;
    wake_writer_.notify_one();
    written_changed_.wait(lock, [&] { return written_ >= target; });
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_writer_.wait_for(lock, std::chrono::seconds(1), [&] { return stopping_ || !pending_.empty(); });
      std::vector<std::string> lines;
      lines.swap(pending_);
      std::size_t dropped = dropped_;
      dropped_ = 0;
      bool stopping = stopping_;
      lock.unlock();
      write(lines, dropped);
      lock.lock();
      written_ += lines.size();
      written_changed_.notify_all();
      if (stopping && pending_.empty()) return;
    }
  }

  static void write(const std::vector<std::string>& lines, std::size_t dropped) {
    for (const auto& line : lines) {
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fputc('\n', stderr);
    }
    if (dropped > 0) std::fprintf(stderr, "log: %zu lines dropped, the log's reader did not keep up\n", dropped);
    std::fflush(stderr);
  }

  std::mutex mutex_;
  std::condition_variable wake_writer_;
  std::condition_variable written_changed_;
  std::vector<std::string> pending_;
  std::uint64_t queued_ = 0;
  std::uint64_t written_ = 0;
  std::size_t dropped_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the rest is ready
};

LogWriter& writer() {
  static LogWriter instance;
  return instance;
}

}  // namespace

void log_line(std::string_view text) { writer().add(std::string(text)); }

void flush_log() { writer().flush(); }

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
