#include "shop/subsystem.h"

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
  };
}

}  // namespace lanteva::shop
