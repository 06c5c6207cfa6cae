// The server's log: one line per event or answered request, on stderr.
// Lines are queued and written by one thread of their own, so a slow reader
// of the log never holds a connection or a page; the queue is written out
// in batches, at least once a second, and at exit.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace lanteva::server {

void log_line(std::string_view text);

// "127.0.0.1 GET /vemo/admin_denglu/sysweb.asp 200 1532 4ms". The query
// string is left out: it may carry what a visitor typed.
void log_access(std::string_view remote_address, std::string_view method, std::string_view path, int status,
                std::size_t body_bytes, std::chrono::steady_clock::duration took);

// Returns once every line logged so far is written and flushed.
void flush_log();

}  // namespace lanteva::server
