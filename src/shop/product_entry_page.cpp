// The head office's product entry page "admin_addproduct.asp": its rows
// belong to the head office.
#include "frame/page.h"
#include "shop/product_entry.h"

namespace lanteva {

void setup::admin_addproduct() {
  frame::Page page = frame::open_page(*this);
  shop::enter_product(page, shop::head_office_entry());
}

}  // namespace lanteva
