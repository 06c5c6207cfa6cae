/*
 * Calls setup::DelProduct and checks the product rows and the picture files under vemo/shop/pic.
 * The fixture runs the method once on a fresh component and returns what it wrote, so an empty
 * string means no alert. The cases show its order of work: an id that is not a usable number ends
 * it first, a refused file system object stops it next, and only after that are the row and its
 * pictures deleted.
 */
#include "shop/product_deletion.h"

#include "frame/setup.h"
#include "shop_page_test.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lanteva {
namespace {

using test_support::PageRequest;

class ProductDeletionTest : public test_support::ShopPageTest {
 protected:
  // DelProduct called as its callers call it, on one component; what it wrote.
  std::string del_product(Variant id, bool refuse_file_system = false) {
    PageRequest request;
    request.site_root = site_;
    auto context = test_support::make_test_context(connection_string(), request);
    context->server->refuse_object_creation(refuse_file_system);
    setup component;
    component.OnStartPage(context);
    // Starts as a real record set, so the null check after the call proves that DelProduct let go
    // of it.
    component.rs = std::make_shared<db::RecordSet>();
    component.DelProduct(id);
    EXPECT_EQ(component.rs, nullptr);
    component.OnEndPage();
    return context->response->body();
  }
};

TEST_P(ProductDeletionTest, DeletesTheRowThenEveryPictureItNamesAndNothingElse) {
  make_file("vemo/shop/pic/a.jpg");
  make_file("vemo/shop/pic/b.jpg");
  make_file("vemo/shop/pic/other.jpg");
  // Names are separated by bars. The empty entry and the missing gone.jpg must not keep b.jpg from
  // being deleted.
  const auto doomed = add_product({{"product_name", "书包"}, {"pic", "a.jpg||b.jpg|gone.jpg"}});
  const auto kept = add_product({{"product_name", "铅笔"}, {"pic", "other.jpg"}});

  EXPECT_EQ(del_product(Variant(doomed)), "");
  EXPECT_EQ(product_ids(), std::to_string(kept));
  EXPECT_FALSE(exists("vemo/shop/pic/a.jpg"));
  EXPECT_FALSE(exists("vemo/shop/pic/b.jpg"));
  EXPECT_TRUE(exists("vemo/shop/pic/other.jpg"));
}

TEST_P(ProductDeletionTest, IdsThatNameNoProductDeleteNothingAndOnlyConvertibleOnesProbe) {
  const auto kept = add_product({{"product_name", "书包"}});
  struct Case {
    Variant id;
    bool probes;
  };
  // 99999999999 is above 2147483647, so it does not fit a 32-bit id and counts as not convertible,
  // like text, empty and null. The last two convert but match no row.
  const Case cases[] = {{Variant("abc"), false},   {Variant(""), false},
                        {Variant("99999999999"), false}, {Variant::null(), false},
                        {Variant(kept + 1), true}, {Variant(std::to_string(kept + 7)), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(text_of(c.id));
    // Refusing the object makes the probe visible: the alert appears only for ids that got as far
    // as asking for it.
    EXPECT_EQ(del_product(c.id, true), c.probes ? "<script>alert('服务器不支持！');</script>" : "");
    EXPECT_EQ(del_product(c.id), "");
  }
  EXPECT_EQ(product_ids(), std::to_string(kept));
  // Spaces around the number do not stop the conversion, so this id deletes the product.
  EXPECT_EQ(del_product(Variant(" " + std::to_string(kept) + " ")), "");
  EXPECT_EQ(product_ids(), "");
}

TEST_P(ProductDeletionTest, WithoutTheFileSystemObjectTheAlertIsWrittenAndRowAndFilesStay) {
  make_file("vemo/shop/pic/a.jpg");
  const auto product = add_product({{"product_name", "书包"}, {"pic", "a.jpg"}});
  EXPECT_EQ(del_product(Variant(product), true), "<script>alert('服务器不支持！');</script>");
  EXPECT_EQ(product_ids(), std::to_string(product));
  EXPECT_TRUE(exists("vemo/shop/pic/a.jpg"));
}

TEST_P(ProductDeletionTest, StoredNamesThatAreNotBareFileNamesLeaveTheirFilesButTheRowGoes) {
  make_file("vemo/shop/secret.txt");
  make_file("vemo/shop/pic/sub/x.jpg");
  make_file("vemo/shop/pic/ok.jpg");
  // ok.jpg comes last to show that the refused names before it are skipped one by one and do not
  // end the loop.
  const auto product = add_product({{"pic", "../secret.txt|sub/x.jpg|sub\\x.jpg|..|/vemo/shop/secret.txt|ok.jpg"}});
  EXPECT_EQ(del_product(Variant(product)), "");
  EXPECT_EQ(product_ids(), "");
  EXPECT_TRUE(exists("vemo/shop/secret.txt"));
  EXPECT_TRUE(exists("vemo/shop/pic/sub/x.jpg"));
  EXPECT_FALSE(exists("vemo/shop/pic/ok.jpg"));
}

TEST_P(ProductDeletionTest, EmptyNullOrMissingPicturesAndReadOnlyFilesStillLoseTheRow) {
  make_file("vemo/shop/pic/locked.jpg");
  std::filesystem::permissions(site_file("vemo/shop/pic/locked.jpg"), std::filesystem::perms::owner_read);
  const auto empty = add_product({{"pic", ""}});
  const auto null = add_product({{"pic", Variant::null()}});
  const auto locked = add_product({{"pic", "locked.jpg|missing.jpg"}});
  // A picture that cannot be removed or does not exist is passed over quietly: no alert, and the
  // row still goes.
  for (const auto id : {empty, null, locked}) EXPECT_EQ(del_product(Variant(id)), "");
  EXPECT_EQ(product_ids(), "");
  EXPECT_TRUE(exists("vemo/shop/pic/locked.jpg"));
}

TEST(BareFileName, OnlyANameWithinOneFolderPasses) {
  for (const char* name : {"a.jpg", "2024 1.gif", ".a.jpg"}) EXPECT_TRUE(shop::is_bare_file_name(name)) << name;
  // "..a.jpg" fails although ".a.jpg" passes, so two leading dots are enough to refuse a name.
  for (const char* name : {"", ".", "..", "..a.jpg", "a/b.jpg", "a\\b.jpg", "/a.jpg"}) EXPECT_FALSE(shop::is_bare_file_name(name)) << name;
  // The length is given because a plain C string would end at the zero byte and test just "a",
  // which passes.
  EXPECT_FALSE(shop::is_bare_file_name(std::string_view("a\0.jpg", 6)));
}

LANTEVA_ON_BOTH_ENGINES(ProductDeletionTest);

}  // namespace
}  // namespace lanteva
