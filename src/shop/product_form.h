// What the three product forms share: the client script (jump menu and
// form check), the row of category menus, and reading and cleaning the
// form's fields into the columns of j_product.
#pragma once

#include "frame/html.h"
#include "platform/db/database.h"
#include "platform/db/sql_writer.h"
#include "platform/host/request.h"

#include <cstdint>
#include <string>

namespace lanteva::shop {

// The script block with A_jumpMenu and CheckForm (the form "myform").
void write_product_form_script(frame::Html& out);

struct CategoryMenus {
  frame::Link self;           // the first option's address; each category adds "sor"
  std::string chosen_first;   // the session's "sor": its option is marked, its children listed
  std::string marked_second;  // a second-level name to mark ("" for none)
};

// The two menus "select" and "csort_name", with their red captions.
void write_category_menus(frame::Html& out, db::Database& database, const CategoryMenus& menus);

// The fields of a product form as a save stores them.
struct ProductFields {
  std::string product_name;
  std::int32_t stj = 0, ytj = 0, etj = 0, cx = 0;
  std::string price, sprice, vprice, cprice;
  std::string info, dgsm, cinfo, bzhuang, company, brand;
  std::string csort_name;
};

// By the combined lookup: texts trimmed (the description only cleaned),
// flags 1 when the value reads as the number 1, the default texts for an
// emptied description, size notes and packing.
ProductFields read_product_fields(const host::Request& request);

// Free text as the shop stores it: ">" "<" "'" as "&gt;" "&lt;" "’", in
// that order.
std::string cleaned_free_text(const std::string& typed);
// The description as stored: cleaned, and empty becomes "此商品暂无介绍".
std::string cleaned_description(const std::string& typed);
// A stored description as it was typed: the cleaning's "&lt;" and "&gt;"
// back to the brackets, so a form shows them and its save stores the same.
std::string typed_description(const std::string& stored);

// The columns a save writes: the fields plus the first-level category.
db::Row product_columns(const ProductFields& fields, const std::string& sort_name);

}  // namespace lanteva::shop
