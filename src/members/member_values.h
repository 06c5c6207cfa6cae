// How the member pages read the stored values of j_user.
#pragma once

#include "platform/variant.h"

#include <string>

namespace lanteva::members {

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
