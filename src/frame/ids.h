// How every page reads the record keys of a request. What names no row is
// refused here, so a page can answer it plainly instead of letting the
// database guess.
#pragma once

#include "platform/variant.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lanteva::frame {

// A key typed as text: decimal digits that fit 32 bits.
std::optional<std::int32_t> parse_id(std::string_view text);

// A key that a page compares as a number: the texts above, and any other
// number whose value is whole and fits 32 bits, held as a number or as
// numeric text (" 5", "5.0", "+5", "5e0"). A fraction, a text that is no
// number, Null and Empty name no row. Only a Variant takes this reading; a
// std::string or a literal keeps the one above.
template <std::same_as<Variant> Key>
std::optional<std::int32_t> parse_id(const Key& key);
extern template std::optional<std::int32_t> parse_id<Variant>(const Variant& key);

// The ticked ids of a list, as a browser sends several boxes of one name:
// their values joined by ", ". Each piece is an id with blanks around it;
// nothing ticked is no id, and one piece that is no id refuses them all.
std::optional<std::vector<std::int32_t>> parse_ticked_ids(std::string_view text);

// The same pieces one by one, in order, for a page that passes over a piece
// that is no id rather than refuse them all: nothing for such a piece, and
// blank text is one such piece.
std::vector<std::optional<std::int32_t>> ticked_pieces(std::string_view text);

}  // namespace lanteva::frame
