/*
 * Reads the ticked boxes for delete_ticked; the 0 lets an empty selection pass as a valid list.
 */
#include "activities/record_ids.h"

#include "frame/ids.h"

namespace lanteva::activities {

std::optional<std::vector<std::int32_t>> parse_selected_ids(const Variant& value) {
  auto ids = frame::parse_ticked_ids(text_of(value));
  if (ids && ids->empty()) ids->push_back(0);
  return ids;
}

}  // namespace lanteva::activities
