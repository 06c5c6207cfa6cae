// Pieces that several wizard steps write alike.
#pragma once

#include "platform/host/request.h"
#include "platform/variant.h"

#include <string>
#include <string_view>

namespace lanteva::collection {

// What a step whose item id names no row writes instead of its form.
inline constexpr std::string_view no_such_item = "错误的系统参数！";

// A step stores its form only when "change", trimmed, is exactly "yes":
// the step links carry no "change", so they move without storing.
bool asks_to_store(const host::Request& request);

// The table and form heading of steps 2 to 4: the four hidden fields and
// the opened title cell, to which addEdit appends.
std::string form_head(std::string_view on_submit, std::string_view next_action, std::int32_t id,
                      std::string_view mode, std::string_view title);

// A live remote page in a frame that may not script or navigate the
// back office.
std::string live_frame(std::string_view address);

// The source of a fetched page in the "content" box with its resize
// pictures, and the address with a view-source link.
std::string source_rows(std::string_view source, std::string_view address);

// nnul: a stored marker piece "0" means not set, so its field shows empty.
Variant nnul(const Variant& piece);

// A marker text area and, for jc > 0, its check button.
std::string marker_area(std::string_view name, int columns, const Variant& value, int jc);

// A one-line text field holding value; attributes go after its size.
std::string text_input(std::string_view name, std::string_view size, const Variant& value,
                       std::string_view attributes = "");

// A settings row: the label in bold on the right, then the field; width is
// the label cell's width attribute, if any.
std::string labelled_row(std::string_view label, std::string_view field, std::string_view width = "");

// Buttons back and next, and the source box.
std::string button_row(std::string_view next_caption, std::string_view box_name);

}  // namespace lanteva::collection
