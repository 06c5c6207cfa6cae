// The product entry page, once for the head office and for an agent: the
// form, its category menus, the save with the name test, and the session
// values "sor" and "pic". The settings differ only in who owns the new
// row and in the addresses the page writes.
#pragma once

#include "frame/html.h"
#include "frame/page.h"

#include <string>

namespace lanteva::shop {

// The seller columns of a new row: "admin" in each for the head office,
// the agent's province, city, district and id for an agent.
struct ProductOwner {
  std::string sheng, chenshi, chqy, dlid;
};

struct ProductEntrySetting {
  ProductOwner owner;
  std::string form_action;  // where "myform" posts: "admin_addproduct.asp?action=add"
  std::string menu_page;    // the first menu's page: "admin_addproduct.asp"
  // The frame's pictures: the title bar, the price row, the fields' table.
  std::string title_picture = "Image/lan1.gif";
  std::string price_row_picture = "Image/titlebg.gif";
  std::string fields_picture = "../../vemo/fzdl/images/admin_bg_1.gif";
};

ProductEntrySetting head_office_entry();

// The whole reply of an entry page; a refused save ends it.
void enter_product(frame::Page& page, const ProductEntrySetting& setting);

}  // namespace lanteva::shop
