// How the member pages read the stored values of j_user and the member
// keys typed into a request.
#pragma once

#include "platform/variant.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lanteva::members {

// A request's member key: a whole number within 32 bits, blanks around it
// allowed ("5" and " 5" name the same row); anything else names no member.
std::optional<std::int32_t> member_id_of(const Variant& value);

// tj, rz: 0 is "no"; any other value, or none, is "yes".
bool flag_is_set(const Variant& flag);
// sex on the record pages and the teacher list: "女" for 1 or no value,
// "男" for anything else.
std::string sex_label(const Variant& sex);
// dldelet: only the exact text "closeuser" means closed by an agent.
bool closed_by_agent(const Variant& dldelet);
// The text of a stored time before its first blank: the date part.
std::string date_part(const Variant& stored_time);
// The chosen slots of tteachtime in stored order, joined by ",": every
// "|"-separated slot that is neither "0" nor "".
std::string chosen_slots(const Variant& tteachtime);

}  // namespace lanteva::members
