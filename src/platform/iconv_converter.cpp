/*
 * Converts text by running one open iconv descriptor through a fixed buffer and appending each
 * piece to the caller's string.
 */
#include "platform/iconv_converter.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace lanteva {

IconvConverter::IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
  if (cd_ == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to + " (" +
                             std::strerror(errno) + "); install the glibc gconv modules");
  }
}

IconvConverter::~IconvConverter() { iconv_close(cd_); }

std::size_t IconvConverter::convert(std::string_view in, std::string& out) {
  // Returns the descriptor to its initial state, so a call that stopped midway leaves nothing
  // behind for this one.
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  char* source = const_cast<char*>(in.data());
  std::size_t source_left = in.size();
  char buffer[4096];
  while (source_left > 0) {
    char* target = buffer;
    std::size_t target_left = sizeof buffer;
    const std::size_t result = iconv(cd_, &source, &source_left, &target, &target_left);
    // E2BIG only means the buffer is full, so the loop empties it and goes on; other errors stop
    // it.
    const bool stopped = result == static_cast<std::size_t>(-1) && errno != E2BIG;
    out.append(buffer, static_cast<std::size_t>(target - buffer));
    if (stopped) break;
  }
  return in.size() - source_left;
}

}  // namespace lanteva
