// The item cache among the application values: filled on the first read,
// reused while fresh, reloaded after its lifetime, dropped by every store
// of the item and by the menu's clean-up; and the packed columns.
#include "../collection_page.h"

#include "collection/items/item_cache.h"
#include "collection/items/news_item.h"
#include "frame/setup.h"
#include "platform/host/application.h"
#include "platform/host/response.h"

#include <gtest/gtest.h>

#include <memory>

namespace lanteva::test_support {
namespace {

class ItemCache : public CollectionPageTest {
 protected:
  // A component of this site, as a page would have it.
  std::unique_ptr<setup> component() const {
    // Stands for a new request: item variables start out unset and no session is given. What two
    // components share comes through application_ or the database, which is how the tests tell a
    // cached value from a remembered one.
    auto made = std::make_unique<setup>();
    made->OnStartPage(make_test_context(connection_string(), {}, nullptr, application_));
    return made;
  }
  std::unique_ptr<setup> read(std::int32_t id) const {
    auto made = component();
    // ReadNewsItem takes its argument by reference, so the id needs a named Variant.
    Variant item_id(id);
    made->ReadNewsItem(item_id);
    return made;
  }
  // The key is written in mixed case although entries are stored in lower case; the lookup ignores
  // case.
  Variant entry(std::int32_t id) const { return application_->get("MyMorwen_NewsItem" + std::to_string(id)); }
  void rename(std::int32_t id, const std::string& name) const {
    // Goes past the page straight to the table, so the cached entry is not dropped and becomes
    // stale on purpose.
    db().execute("UPDATE J_NC_NewsItem SET ItemName = ? WHERE ItemID = ?", {name, id});
  }
};

TEST_P(ItemCache, TheFirstReadFillsTheItemVariablesAndStoresTheEntry) {
  const DateTime stored_at = at(2024, 4, 1, 8, 0, 0);
  // The clock stands still so that the time stored with the entry can be compared exactly.
  FixedClock clock(stored_at);
  add_channel(5, "新闻");
  const std::int32_t id = add_item("甲", 5, 0, 1);
  const auto item = read(id);
  EXPECT_EQ(text_of(item->ItemName), "甲");
  EXPECT_EQ(text_of(item->ChannelID), "5");
  EXPECT_EQ(text_of(item->StopItem), "1");
  EXPECT_EQ(text_of(item->Encoding), "gb2312");
  EXPECT_EQ(text_of(item->RemoveCode), "1|1|0|0|0|0|0|0|0|0|0|");
  EXPECT_EQ(item->lastime, Variant(at(2024, 3, 1, 9, 30, 0)));
  EXPECT_EQ(text_of(item->RemoteListUrl), "http://news.example/list.html");
  EXPECT_EQ(text_of(item->FindListCode), "0$$$0");
  // From here on mostly columns that add_item does not set, which read back as their defaults.
  EXPECT_EQ(text_of(item->NamedDemourl), "");
  EXPECT_EQ(text_of(item->stopGather), "0");
  EXPECT_EQ(text_of(item->RepeatDeal), "0");
  EXPECT_EQ(text_of(item->MaxPicSize), "0");
  EXPECT_EQ(text_of(item->AllowPicExt), "gif|jpg|jpeg|png|bmp");
  EXPECT_EQ(text_of(item->setInterval), "1000");
  EXPECT_EQ(text_of(item->UpDir), "/vemo/NewsUpload/");

  // The pair (27 columns of one row, time stored) under the lower-case key.
  const Variant pair = entry(id);
  ASSERT_EQ(pair.type(), Variant::Type::Array);
  ASSERT_EQ(pair.as_array().size(), 2u);
  // The time of storing sits beside the data and decides later whether the entry is still fresh.
  EXPECT_EQ(pair.as_array()[1], Variant(stored_at));
  ASSERT_EQ(pair.as_array()[0].as_array().size(), 27u);
  // Columns come first and rows second, so index 26 is the last column, and its array holds one
  // value because one row was read.
  EXPECT_EQ(pair.as_array()[0].as_array()[26].as_array(), (VariantArray{"/vemo/NewsUpload/"}));
  bool lower_case_key = false;
  // The key list is searched directly, because a lookup through get would succeed in either case
  // and prove nothing.
  for (const std::string& key : application_->Contents()) lower_case_key |= key == "mymorwen_newsitem" + std::to_string(id);
  EXPECT_TRUE(lower_case_key);
}

TEST_P(ItemCache, AnEntryIsReusedForTwentyDaysThenReloaded) {
  const DateTime stored_at = at(2024, 4, 1, 8, 0, 0);
  FixedClock clock(stored_at);
  const std::int32_t id = add_item("甲");
  read(id);
  rename(id, "乙");

  // Twenty days are 20 × 86,400 = 1,728,000 seconds. One second less still gives the old name,
  // although the table already holds the new one.
  clock.set(DateTime::from_seconds(stored_at.seconds() + 1'727'999));
  EXPECT_EQ(text_of(read(id)->ItemName), "甲");
  // An entry stored "in the future" (the clock went back) is fresh too.
  clock.set(at(2024, 3, 1));
  EXPECT_EQ(text_of(read(id)->ItemName), "甲");

  // At exactly 1,728,000 seconds the entry counts as expired. The reload also stores the current
  // time, so the next twenty days start here.
  const DateTime expired = DateTime::from_seconds(stored_at.seconds() + 1'728'000);
  clock.set(expired);
  EXPECT_EQ(text_of(read(id)->ItemName), "乙");
  EXPECT_EQ(entry(id).as_array()[1], Variant(expired));
}

TEST_P(ItemCache, NameChoosesTheEntryWithoutRegardToCaseAndValueNeedsAName) {
  FixedClock clock(at(2024, 4, 1));
  auto cache = component();
  Variant value("v");
  // Without a name both directions throw, and the lookup below shows that nothing was stored under
  // the bare prefix.
  EXPECT_THROW(cache->set_Value(value), collection::CacheNameMissing);
  EXPECT_THROW(cache->get_Value(), collection::CacheNameMissing);
  EXPECT_TRUE(application_->get("mymorwen_").is_empty());

  Variant name("NewsItem5");
  cache->set_Name(name);
  EXPECT_TRUE(cache->ObjIsEmpty().as_bool());
  cache->set_Value(value);
  EXPECT_FALSE(cache->ObjIsEmpty().as_bool());

  // A second component has to find the entry by the lower-case name, and get_Value returns the
  // value alone, without the time.
  auto other = component();
  Variant lower("newsitem5");
  other->set_Name(lower);
  EXPECT_EQ(other->get_Value(), Variant("v"));
  // The deletion takes the name as its argument, here again in the other letter case.
  other->DelCahe(name);
  EXPECT_TRUE(entry(5).is_empty());
  other->DelCahe(name);  // no entry: no error
}

TEST_P(ItemCache, AnIdWithoutARowStoresNothingAndLeavesTheVariables) {
  FixedClock clock(at(2024, 4, 1));
  auto item = component();
  // Values from an earlier item, to show that a read that finds no row does not blank them.
  item->ItemName = "前一个";
  item->StopItem = std::int32_t{1};
  Variant missing(std::int32_t{42});
  item->ReadNewsItem(missing);
  EXPECT_EQ(text_of(item->ItemName), "前一个");
  EXPECT_EQ(text_of(item->StopItem), "1");
  // The miss is not cached, so a row added later under this id would be found.
  EXPECT_TRUE(entry(42).is_empty());

  // An expired entry of an item that is gone is not used either.
  const std::int32_t id = add_item("已删");
  read(id);
  // Deleted behind the page's back, so the entry is still there when the clock moves on 61 days.
  // The read then finds neither a fresh entry nor a row: the name stays unset and the old entry is
  // gone.
  db().execute("DELETE FROM J_NC_NewsItem WHERE ItemID = ?", {id});
  clock.set(at(2024, 6, 1));
  EXPECT_TRUE(read(id)->ItemName.is_empty());
  EXPECT_TRUE(entry(id).is_empty());
}

TEST_P(ItemCache, EnablingAndDeletingDropTheEntry) {
  FixedClock clock(at(2024, 4, 1));
  const std::int32_t stopped = add_item("停", 0, 0, 0);
  // This read fills the cache; without it the check after saving would pass on an entry that never
  // existed.
  EXPECT_EQ(text_of(read(stopped)->StopItem), "0");
  open({{"action", "save"}, {"ItemID", std::to_string(stopped)}});
  EXPECT_TRUE(entry(stopped).is_empty());
  // The new state comes from the table, and the read stores a fresh entry for the deletion below
  // to drop.
  EXPECT_EQ(text_of(read(stopped)->StopItem), "1");

  open({{"action", "del"}, {"emID", std::to_string(stopped)}});
  EXPECT_TRUE(entry(stopped).is_empty());
  EXPECT_TRUE(read(stopped)->StopItem.is_empty());
}

TEST_P(ItemCache, TheCleanUpRemovesEveryEntryAndNothingElse) {
  FixedClock clock(at(2024, 4, 1));
  // With no entries to remove, the reply is just the closing line.
  EXPECT_EQ(view_of(open({{"action", "remove"}}).body),
            "<table width=760 border=1 align=center bgcolor=#EEF7FF><tr><td>&nbsp;<li>当前站点全部缓存清理完成。</li>"
            "</td></tr></table>");

  const std::int32_t first = add_item("一");
  const std::int32_t second = add_item("二");
  read(first);
  read(second);
  // Neither name has the cache's prefix, so both must survive, as must the connection string that
  // later requests need.
  application_->set("ItemID", "1,2");
  application_->set("xx", std::int32_t{3});

  const std::string view = view_of(open({{"action", "remove"}}).body);
  for (std::int32_t id : {first, second}) {
    // The reply names each removed entry by its stored, lower-case key.
    EXPECT_NE(view.find("<li>更新 <b>mymorwen_newsitem" + std::to_string(id) + "</b> 完成</li>"), std::string::npos);
    EXPECT_TRUE(entry(id).is_empty());
  }
  EXPECT_TRUE(view.ends_with("<li>当前站点全部缓存清理完成。</li></td></tr></table>"));
  EXPECT_EQ(text_of(application_->get("connstr")), connection_string());
  EXPECT_EQ(text_of(application_->get("ItemID")), "1,2");
  EXPECT_EQ(text_of(application_->get("xx")), "3");
}

TEST(CollectionPackedColumns, ANewRowIsAllUnsetAndSavesEndEachPieceWithTheSeparator) {
  EXPECT_EQ(collection::new_find_list_code(), "0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0");
  const std::string info = collection::new_find_info_code();
  // 39 pieces of one character and 38 separators of three make 153, so a new row has no separator
  // at its end. The packing functions below do write one after the last piece.
  EXPECT_EQ(info.size(), 39u + 38u * 3u);
  EXPECT_FALSE(info.ends_with("$$$"));

  // The blank before the link tag is kept, and the empty last piece leaves two separators in a
  // row.
  EXPECT_EQ(collection::pack_list_markers({"<ul>", "</ul>", " <a href=\"", "\"", "0", ""}),
            "<ul>$$$</ul>$$$ <a href=\"$$$\"$$$0$$$$$$");
  std::string fourteen_unset;
  for (int i = 0; i < 14; ++i) fourteen_unset += "0$$$";
  // Fourteen pieces of blanks are each stored as 0, the mark for unset.
  EXPECT_EQ(collection::pack_article_markers(std::vector<std::string>(14, "  ")), fourteen_unset);
  // Blanks around a marker are trimmed, but a line break belongs to it and stays.
  EXPECT_EQ(collection::pack_article_markers({" <h1> ", "</h1>\r\n"}), "<h1>$$$</h1>\r\n$$$");
  EXPECT_EQ(collection::pack_remove_code(std::vector<bool>(11, false)), "0|0|0|0|0|0|0|0|0|0|0|");
  // The same eleven flags that add_item stores as RemoveCode.
  EXPECT_EQ(collection::pack_remove_code({true, true, false, false, false, false, false, false, false, false, false}),
            "1|1|0|0|0|0|0|0|0|0|0|");
}

LANTEVA_ON_BOTH_ENGINES(ItemCache);

}  // namespace
}  // namespace lanteva::test_support
