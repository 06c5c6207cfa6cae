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
// Lines gathered before the writer wakes early; otherwise it writes once a
// second, so a busy server makes one write a batch, not one a line.
constexpr std::size_t batch_lines = 256;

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

  // An event line wakes the writer at once; access lines wait for a batch.
  void add(std::string line, bool at_once) {
    {
      std::lock_guard lock(mutex_);
      if (pending_.size() >= most_pending_lines) {
        ++dropped_;
        return;
      }
      pending_.push_back(std::move(line));
      ++queued_;
      if (!at_once && pending_.size() < batch_lines) return;
      flush_wanted_ = flush_wanted_ || at_once;
    }
    wake_writer_.notify_one();
  }

  void flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queued_;
    flush_wanted_ = true;
    wake_writer_.notify_one();
    written_changed_.wait(lock, [&] { return written_ >= target; });
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_writer_.wait_for(lock, std::chrono::seconds(1),
                            [&] { return stopping_ || flush_wanted_ || pending_.size() >= batch_lines; });
      flush_wanted_ = false;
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
    // stderr is unbuffered: one write for the whole batch.
    std::string batch;
    for (const auto& line : lines) batch.append(line).push_back('\n');
    std::fwrite(batch.data(), 1, batch.size(), stderr);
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
  bool flush_wanted_ = false;
  std::thread thread_;  // last: starts once the rest is ready
};

LogWriter& writer() {
  static LogWriter instance;
  return instance;
}

}  // namespace

void log_line(std::string_view text) { writer().add(std::string(text), true); }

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
  writer().add(std::move(line), false);
}

}  // namespace lanteva::server
