/*
 * Turns stored values into flags, labels and short texts, each function from its argument alone.
 */
#include "members/member_values.h"

#include "platform/vb_text.h"

#include <optional>

namespace lanteva::members {

bool flag_is_set(const Variant& flag) {
  if (flag.is_null() || flag.is_empty()) return true;
  const std::optional<double> number = TryCDbl(flag);
  // Text that is no number counts as set, like any number but 0.
  return !(number && *number == 0);
}

std::string sex_label(const Variant& sex) {
  if (sex.is_null() || sex.is_empty()) return "女";
  const std::optional<double> number = TryCDbl(sex);
  return number && *number == 1 ? "女" : "男";
}

bool closed_by_agent(const Variant& dldelet) {
  return !dldelet.is_null() && text_of(dldelet) == "closeuser";
}

std::string date_part(const Variant& stored_time) {
  const std::string text = text_of(stored_time);
  // "2008-5-1 10:20:00" gives "2008-5-1"; without a blank, find returns npos and the whole text
  // stays.
  return text.substr(0, text.find(' '));
}

std::string chosen_slots(const Variant& tteachtime) {
  const std::string slots = Trim(text_of(tteachtime));
  std::string chosen;
  if (slots.empty()) return chosen;
  // "0|3||5" gives "3,5".
  for (const std::string& slot : Split(slots, "|")) {
    if (slot.empty() || slot == "0") continue;
    if (!chosen.empty()) chosen += ",";
    chosen += slot;
  }
  return chosen;
}

}  // namespace lanteva::members
