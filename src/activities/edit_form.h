// What the offer and reply edit pages share: their head, and the form that
// saves one record back to "?action=save&id=N", opened by the row of the
// teacher who sent it.
#pragma once

#include "frame/html.h"
#include "platform/variant.h"

#include <cstdint>
#include <string_view>

namespace lanteva::activities {

struct EditForm {
  std::int32_t record_id;
  std::string_view table_attributes;  // of the form's table
  std::string_view title;
  int columns;  // the label and its value's cells
};

// From <html> to the opened body, titled "无标题文档".
void write_edit_head(frame::Html& out);

// The frame, the opened form, its title row and the row of the sender: the
// teacher's record link under the (trimmed) name.
void open_edit_form(frame::Html& out, const EditForm& form, const Variant& teacher, const Variant& name);

// A blank row, the save button across the columns, and the closed form.
void close_edit_form(frame::Html& out, const EditForm& form);

}  // namespace lanteva::activities
