// One iconv conversion, kept open: opening one costs far more than
// converting a page. An iconv_t must not be shared between threads, so
// callers keep theirs thread_local.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace lanteva {

class IconvConverter {
 public:
  // Throws std::runtime_error when iconv knows neither name.
  IconvConverter(const char* to, const char* from);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // Appends the conversion of `in` to `out` up to the first sequence that
  // cannot be converted; returns how many bytes of `in` were used, which is
  // in.size() when all of it was.
  std::size_t convert(std::string_view in, std::string& out);

 private:
  iconv_t cd_;
};

}  // namespace lanteva
