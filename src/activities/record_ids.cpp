#include "activities/record_ids.h"

#include "frame/ids.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva::activities {

std::optional<std::int32_t> parse_record_id(std::string_view text) {
  return frame::parse_id(Trim(text));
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
