// The totals the shop's lists show, kept by the database. Each count's tests
// are its list's condition, so count and list always agree.
#pragma once

#include "platform/db/kept_count.h"

namespace lanteva::shop {

// Counts only products with a name; a list that uses this total has to leave out unnamed rows as
// well.
inline const db::KeptCount products_count{"shop_products", "j_product", {db::not_empty("product_name")}, {}};
// The same test, but with a separate total for each sort_name value.
inline const db::KeptCount products_by_category_count{
    "shop_products_by_category", "j_product", {db::not_empty("product_name")}, {"sort_name"}};
// Adds the id and day columns to the plain product count, with no grouping.
inline const db::KeptCount products_by_time{
    "shop_products_by_time", "j_product", {db::not_empty("product_name")}, {}, db::SqlName("id"), db::SqlName("day")};
inline const db::KeptCount products_by_category_by_time{
    "shop_products_by_category_by_time", "j_product", {db::not_empty("product_name")}, {"sort_name"},
    db::SqlName("id"), db::SqlName("day")};
inline const db::KeptCount orders_count{"shop_orders", "j_porders", {db::not_empty("user_id")}, {}};
inline const db::KeptCount orders_by_user_count{"shop_orders_by_user", "j_porders", {db::not_empty("user_id")}, {"user_id"}};
// Same rows as orders_count, with the id column named as well.
inline const db::KeptCount orders_in_blocks_count{
    "shop_orders_in_blocks", "j_porders", {db::not_empty("user_id")}, {}, db::SqlName("id")};
// The test matches the "subject <> ''" that the message list starts from; changing one without the
// other would make the total disagree with the rows.
inline const db::KeptCount messages_count{"shop_messages", "j_pmessage", {db::not_empty("subject")}, {}};
inline const db::KeptCount messages_in_blocks_count{
    "shop_messages_in_blocks", "j_pmessage", {db::not_empty("subject")}, {}, db::SqlName("id")};
// Grouped by sender here and by receiver below. The message list passes the filtered account as
// the group value.
inline const db::KeptCount messages_by_sender_count{
    "shop_messages_by_sender", "j_pmessage", {db::not_empty("subject")}, {"user_id"}};
inline const db::KeptCount messages_by_receiver_count{
    "shop_messages_by_receiver", "j_pmessage", {db::not_empty("subject")}, {"to_user"}};
// No test, so each row of j_pvote counts.
inline const db::KeptCount reviews_count{"shop_reviews", "j_pvote", {}, {}};
inline const db::KeptCount reviews_in_blocks_count{"shop_reviews_in_blocks", "j_pvote", {}, {}, db::SqlName("id")};
// Counts the product table by its picture, not its name: a product with a picture but an empty
// name counts here and not in products_count.
inline const db::KeptCount pictures_count{"shop_pictures", "j_product", {db::not_empty("pic")}, {}};
inline const db::KeptCount pictures_in_blocks_count{
    "shop_pictures_in_blocks", "j_product", {db::not_empty("pic")}, {}, db::SqlName("id")};

}  // namespace lanteva::shop
