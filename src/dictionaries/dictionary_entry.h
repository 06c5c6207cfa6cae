// One row of j_addr as an add posts it: the fifteen data columns, each filled
// from its own form field. A row's kind is told by which columns are
// non-empty; every column is written, '' where the kind does not use it.
#pragma once

#include "platform/db/sql_writer.h"
#include "platform/variant.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lanteva::dictionaries {

struct EntryColumn {
  std::string_view form_field;
  db::SqlName column;
};

// In table order; "fenlei" is the one whole-number column.
inline constexpr std::array<EntryColumn, 15> entry_columns = {{
    {"shengf", "j_sheng"},
    {"fdian", "j_fdian"},
    {"chenshi", "j_chenshi"},
    {"addr", "j_addr"},
    {"school", "j_school"},
    {"guoji", "j_guoji"},
    {"shenfei", "j_shenfen"},
    {"fenlei", "j_fenlei"},
    {"km", "j_km"},
    {"nomey", "j_nomey"},
    {"birthday", "j_birthday"},
    {"nj", "j_nj"},
    {"kuochen", "j_kuochen"},
    {"zzmm", "j_zzmm"},
    {"waiyutc", "j_waiyutc"},
}};

struct PostedEntry {
  std::array<std::string, entry_columns.size()> texts;  // trimmed, in entry_columns order
  std::int32_t category = 0;  // the identity category: ChkNum of "fenlei"

  const std::string& text(std::string_view form_field) const;
  // What the column stores: the text, or the category for "fenlei".
  Variant stored_value(std::string_view form_field) const;
};

}  // namespace lanteva::dictionaries
