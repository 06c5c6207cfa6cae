#include "frame/ids.h"

#include "platform/variant.h"

#include <charconv>

namespace lanteva::frame {

std::optional<std::int32_t> parse_id(std::string_view text) {
  if (!is_digits(text)) return std::nullopt;
  std::int32_t key = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return key;
}

}  // namespace lanteva::frame
