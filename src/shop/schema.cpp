#include "shop/subsystem.h"

#include "shop/kept_counts.h"

namespace lanteva::shop {

// j_psort: both levels of the product categories in one table; a row's
// level is told by which name is filled, so the other holds ''. Products
// name their categories by name, hence the indexes on the names.
// j_product: the prices are the text typed (no page checks them); pic
// holds bare file names of the picture folder joined by "|". The indexes
// serve the product list's filters and orders, the name test and the
// deletion of an agent's products by dlid.
std::vector<db::SchemaStep> schema() {
  return {
      {"shop.1",
       R"sql(
CREATE TABLE j_psort (
  id {key},
  sort_name TEXT NOT NULL DEFAULT '',
  csort_name TEXT NOT NULL DEFAULT '',
  "sort" TEXT NOT NULL DEFAULT ''
);
CREATE INDEX j_psort_sort_name ON j_psort (sort_name);
CREATE INDEX j_psort_csort_name ON j_psort (csort_name);
CREATE INDEX j_psort_sort ON j_psort ("sort");
CREATE TABLE j_product (
  id {key},
  product_name TEXT NOT NULL DEFAULT '',
  stj INTEGER NOT NULL DEFAULT 0, ytj INTEGER NOT NULL DEFAULT 0,
  etj INTEGER NOT NULL DEFAULT 0, cx INTEGER NOT NULL DEFAULT 0,
  sprice TEXT DEFAULT '', price TEXT DEFAULT '', vprice TEXT DEFAULT '', cprice TEXT DEFAULT '',
  info TEXT DEFAULT '', dgsm TEXT DEFAULT '', cinfo TEXT DEFAULT '', bzhuang TEXT DEFAULT '',
  company TEXT DEFAULT '', brand TEXT DEFAULT '',
  pic TEXT DEFAULT '',
  sort_name TEXT DEFAULT '', csort_name TEXT DEFAULT '',
  sheng TEXT DEFAULT '', chenshi TEXT DEFAULT '', chqy TEXT DEFAULT '', dlid TEXT DEFAULT '',
  "day" {datetime},
  buys INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX j_product_product_name ON j_product (product_name);
CREATE INDEX j_product_categories ON j_product (sort_name, csort_name);
CREATE INDEX j_product_dlid ON j_product (dlid);
CREATE INDEX j_product_day ON j_product ("day");
CREATE INDEX j_product_buys ON j_product (buys);
)sql"},
      // The service tables, whose rows the front shop creates: reviews,
      // members' messages, order lines and the payment holds of orders.
      // Order numbers are text and name an order's lines and its hold; a
      // hold has a key of its own, so that a refund claims exactly one.
      {"shop.2",
       R"sql(
CREATE TABLE j_pvote (
  id {key},
  content TEXT, user_id TEXT, downid INTEGER
);
CREATE TABLE j_pmessage (
  id {key},
  subject TEXT, msg TEXT, idate {datetime},
  user_id TEXT, to_user TEXT, order_number TEXT,
  ifview SMALLINT NOT NULL DEFAULT 0, ifre SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX j_pmessage_order_number ON j_pmessage (order_number);
CREATE INDEX j_pmessage_user_id ON j_pmessage (user_id);
CREATE INDEX j_pmessage_to_user ON j_pmessage (to_user);
CREATE TABLE j_porders (
  id {key},
  order_number TEXT, user_id TEXT, dlid TEXT, product_name TEXT,
  basket_count INTEGER, price {money}, summoney {money},
  to_adds TEXT, to_name TEXT, paymenttype TEXT, sendtype TEXT, other TEXT,
  tel TEXT, qq TEXT, email TEXT, mobile TEXT,
  order_time {datetime},
  order_zf INTEGER NOT NULL DEFAULT 0, order_zt INTEGER NOT NULL DEFAULT 0,
  order_cw INTEGER NOT NULL DEFAULT 0, product_qn INTEGER NOT NULL DEFAULT 0,
  errmsg TEXT,
  dianqn TEXT DEFAULT 'no', dianun TEXT DEFAULT 'no'
);
CREATE INDEX j_porders_order_number ON j_porders (order_number);
CREATE INDEX j_porders_user_id ON j_porders (user_id);
CREATE TABLE j_pordercha (
  id {key},
  order_number TEXT NOT NULL, userid INTEGER, jinger {money}
);
CREATE INDEX j_pordercha_order_number ON j_pordercha (order_number);
)sql"},
      // Order amounts and held payments exact to four decimals, as the
      // balances they are refunded to.
      {.id = "shop.3",
       .ddl = "",
       .exact_money = {{"j_porders", "price"}, {"j_porders", "summoney"}, {"j_pordercha", "jinger"}}},
      // The product list's three orders each read from an index, and its
      // totals kept.
      {.id = "shop.4",
       .ddl = R"sql(
CREATE INDEX j_product_day_order ON j_product ("day" DESC, id DESC);
CREATE INDEX j_product_price_order ON j_product (price DESC, id DESC);
CREATE INDEX j_product_buys_order ON j_product (buys DESC, id DESC);
)sql",
       .counts = {products_count, products_by_category_count}},
      // The order list's totals kept.
      {.id = "shop.5", .ddl = "", .counts = {orders_count, orders_by_user_count}},
      // The message list newest first, by sender or receiver from indexes;
      // its totals kept, and all messages kept by blocks of ids.
      {.id = "shop.6",
       .ddl = R"sql(
CREATE INDEX j_pmessage_sender_order ON j_pmessage (user_id, id);
CREATE INDEX j_pmessage_receiver_order ON j_pmessage (to_user, id);
)sql",
       .counts = {messages_count, messages_in_blocks_count, messages_by_sender_count, messages_by_receiver_count}},
      // The reviews newest first: their total kept, and kept by blocks of ids.
      {.id = "shop.7", .ddl = "", .counts = {reviews_count, reviews_in_blocks_count}},
      // The product pictures newest first: their total kept, and kept by
      // blocks of ids.
      {.id = "shop.8", .ddl = "", .counts = {pictures_count, pictures_in_blocks_count}},
      // The whole order list kept by blocks of ids, for its deep pages.
      {.id = "shop.9", .ddl = "", .counts = {orders_in_blocks_count}},
      // The product list newest first, in all and by category, kept by time
      // for its deep pages.
      {.id = "shop.10", .ddl = "", .counts = {products_by_time, products_by_category_by_time}},
      // The product pictures' ids over an index of the products with one,
      // so that a deep page walks to its first row without reading each row.
      {.id = "shop.11", .ddl = "CREATE INDEX j_product_pictures ON j_product (id) WHERE pic <> '';"},
  };
}

}  // namespace lanteva::shop
