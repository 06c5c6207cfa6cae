// An agent's sub-site row of j_web: its sixteen editable settings, the
// form that edits them (on the agent's page and in the directory) and its
// save. The prefix webdlurl routes visitors to the sub-site, so it must be
// a host label and no other row's.
#pragma once

#include "frame/html.h"
#include "platform/db/database.h"
#include "platform/host/request.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva::agents {

enum class FieldBox { number, contact, prefix };

struct SubSiteField {
  const char* column;
  const char* label;
  const char* after;            // on the agent's page
  const char* after_directory;  // in the directory
  FieldBox box;
  bool digits_only;
};

// In the directory's order, one a line.
extern const std::array<SubSiteField, 16> sub_site_fields;

using SubSiteValues = std::array<std::string, 16>;  // in the order of sub_site_fields

// The sixteen values from the form body alone, trimmed.
SubSiteValues read_sub_site_values(const host::Request& request);

// Saves the values into the first sub-site row of the agent named by
// agent_text; on success answers "修改成功" moving on to `then`. An id that
// names no sub-site row (an empty one included) saves nothing and answers "".
std::string save_sub_site(db::Database& database, std::string_view agent_text, const SubSiteValues& values,
                          const std::string& then);

// The agent's first sub-site row, if any.
std::optional<db::RecordSet> find_sub_site(db::Database& database, const std::string& agent_key);

// The client function of the digits-only boxes (a script element).
extern const char* const digits_filter_script;

// One box of the form, pre-filled from the row.
void write_field_box(frame::Html& out, const SubSiteField& field, const db::RecordSet& row);

}  // namespace lanteva::agents
