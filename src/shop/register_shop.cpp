#include "shop/subsystem.h"

namespace lanteva::shop {

void register_members(Registry& r) {
  r.method<&setup::DelProduct>("DelProduct");
  r.method<&setup::admin_shopfl>("admin_shopfl");
  r.page("/vemo/admin_denglu/admin_shopfl.asp", "admin_shopfl", {"商品分类", MenuGroup::shop});
  r.method<&setup::admin_addproduct>("admin_addproduct");
  r.page("/vemo/admin_denglu/admin_addproduct.asp", "admin_addproduct", {"添加商品", MenuGroup::shop});
  r.method<&setup::admin_product_edit>("admin_product_edit");
  r.page("/vemo/admin_denglu/admin_product_edit.asp", "admin_product_edit");
  r.method<&setup::admin_product_list>("admin_product_list");
  r.page("/vemo/admin_denglu/admin_product_list.asp", "admin_product_list", {"商品列表", MenuGroup::shop});
  r.method<&setup::admin_product_pic>("admin_product_pic");
  r.page("/vemo/admin_denglu/admin_product_pic.asp", "admin_product_pic", {"商品图片", MenuGroup::shop});
  r.method<&setup::deleteannounce>("deleteannounce");
  r.method<&setup::admin_product_bbs>("admin_product_bbs");
  r.page("/vemo/admin_denglu/admin_product_bbs.asp", "admin_product_bbs", {"商品评论", MenuGroup::shop});
  r.method<&setup::admin_msg>("admin_msg");
  r.page("/vemo/admin_denglu/admin_msg.asp", "admin_msg", {"投诉与短信", MenuGroup::shop, false, {{"action", "msg"}}});
  r.method<&setup::admin_orders_viwes>("admin_orders_viwes");
  r.page("/vemo/admin_denglu/admin_orders_viwes.asp", "admin_orders_viwes");
  r.method<&setup::admin_orders>("admin_orders");
  r.page("/vemo/admin_denglu/admin_orders.asp", "admin_orders");
  r.method<&setup::admin_orders_list>("admin_orders_list");
  r.page("/vemo/admin_denglu/admin_orders_list.asp", "admin_orders_list", {"用户订单", MenuGroup::shop});
}

}  // namespace lanteva::shop
