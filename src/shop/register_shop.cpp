/*
 * Binds the addresses of the shop's admin pages to the setup member functions that answer them. An
 * entry written with a caption and MenuGroup::shop carries menu data too; the product edit page
 * and two of the order pages are bound by address alone.
 */
#include "shop/subsystem.h"

namespace lanteva::shop {

void register_members(Registry& r) {
  r.page("/vemo/admin_denglu/admin_shopfl.asp", &setup::admin_shopfl, {"商品分类", MenuGroup::shop});
  r.page("/vemo/admin_denglu/admin_addproduct.asp", &setup::admin_addproduct, {"添加商品", MenuGroup::shop});
  r.page("/vemo/admin_denglu/admin_product_edit.asp", &setup::admin_product_edit);
  r.page("/vemo/admin_denglu/admin_product_list.asp", &setup::admin_product_list, {"商品列表", MenuGroup::shop});
  r.page("/vemo/admin_denglu/admin_product_pic.asp", &setup::admin_product_pic, {"商品图片", MenuGroup::shop});
  r.page("/vemo/admin_denglu/admin_product_bbs.asp", &setup::admin_product_bbs, {"商品评论", MenuGroup::shop});
  // Besides caption and group this entry passes false and the pair action/msg, which the other
  // entries leave at their defaults.
  r.page("/vemo/admin_denglu/admin_msg.asp", &setup::admin_msg, {"投诉与短信", MenuGroup::shop, false, {{"action", "msg"}}});
  r.page("/vemo/admin_denglu/admin_orders_viwes.asp", &setup::admin_orders_viwes);
  r.page("/vemo/admin_denglu/admin_orders.asp", &setup::admin_orders);
  r.page("/vemo/admin_denglu/admin_orders_list.asp", &setup::admin_orders_list, {"用户订单", MenuGroup::shop});
}

}  // namespace lanteva::shop
