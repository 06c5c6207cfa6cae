#include "activities/record_ids.h"

#include "platform/vb_text.h"

#include <charconv>
#include <string>

namespace lanteva::activities {

std::optional<std::int32_t> parse_record_id(std::string_view text) {
  const std::string digits = Trim(text);
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int32_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

std::optional<std::vector<std::int32_t>> parse_selected_ids(const Variant& value) {
  const std::string list = text_of(value);
  if (Trim(list).empty()) return std::vector<std::int32_t>{0};
  std::vector<std::int32_t> ids;
  for (const std::string& piece : Split(list, ",")) {
    const auto id = parse_record_id(piece);
    if (!id) return std::nullopt;
    ids.push_back(*id);
  }
  return ids;
}

}  // namespace lanteva::activities
