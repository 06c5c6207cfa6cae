// The agent's product entry "addproduct.asp": the head office's entry page
// in the agent's setting. The new row carries the agent's province, city,
// district and id, as the agent's session holds them, so the head office
// lists it under the agent and the agent's deletion removes it.
#include "agent_office/sign_in.h"
#include "shop/product_entry.h"

namespace lanteva {
namespace {

shop::ProductEntrySetting agent_entry(const host::SessionState& session) {
  return shop::ProductEntrySetting{
      .owner = {text_of(session.get("shengf")), text_of(session.get("adqdl")), text_of(session.get("adqy")),
                text_of(session.get("duserid"))},
      .form_action = "?action=add",
      .menu_page = "addproduct.asp",
      .title_picture = "/vemo/admin_denglu/Image/lan1.gif",
      .price_row_picture = "/vemo/admin_denglu/Image/titlebg.gif",
      .fields_picture = "/vemo/fzdl/images/admin_bg_1.gif"};
}

}  // namespace

void setup::addproduct() {
  frame::Page page = frame::open_page(*this);
  if (!agent_office::agent_sign_in_test(page)) return;
  shop::enter_product(page, agent_entry(page.session));
}

}  // namespace lanteva
