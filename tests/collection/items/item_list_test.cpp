// The item list thirty to a page with channels, state and last run, the
// banner after a run, the channel menu, and enable, clone and delete.
#include "../collection_page.h"

#include "frame/setup.h"
#include "platform/host/response.h"
#include "platform/host/session.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

class ItemList : public CollectionPageTest {};

// The pager's call as the list writes it.
std::string pager(int page, int pages, int count) {
  // Arguments in order: page, pages, items, page size, the address part kept in links, and the
  // caption. The line break at the end is part of the match.
  return "<script>ShowListPage(" + std::to_string(page) + "," + std::to_string(pages) + "," + std::to_string(count) +
         ",30,'&ChannelID=','采集');</script>\r\n";
}

TEST_P(ItemList, RowsShowChannelsStateAndLastRunWithTheirActions) {
  // The same day as the last run that add_item stores, so the rows left at that time count as run
  // today.
  FixedClock clock(at(2024, 3, 1, 18, 0, 0));
  add_channel(5, "新闻");
  // Has just the second name, which is the one shown in the column cell.
  add_channel(8, "", "国内");
  const std::int32_t enabled = add_item("甲<b>", 5, 8, 1);
  add_item("乙", 5, 0, 0);
  // Neither id exists in j_lm, and the state 2 is neither of the usual values.
  const std::int32_t lost = add_item("丙", 99, 77, 2);
  // One second before midnight, so a comparison by day rather than by 24 hours is what keeps this
  // date out of red.
  db().execute("UPDATE J_NC_NewsItem SET lastime = ? WHERE ItemID = ?", {Variant(at(2024, 2, 29, 23, 59, 59)), lost});

  const std::string view = view_of(open({}).body);
  const std::vector<Cells> rows = item_rows(view);
  ASSERT_EQ(rows.size(), 3u);
  // The first cell is the stripped checkbox. The name stays escaped, and month, day and hour have
  // no leading zero.
  EXPECT_EQ(rows[0], (Cells{"", "甲&lt;b&gt;", "新闻", "国内", "√", "2024-3-1 9:30:00", "编辑 | 采集 | 演示 | 克隆 | 删除"}));
  // A column id of 0 repeats the channel's name in the column cell.
  EXPECT_EQ(rows[1], (Cells{"", "乙", "新闻", "新闻", "×", "2024-3-1 9:30:00", "编辑 | 采集 | 演示 | 克隆 | 删除"}));
  // Only 1 shows as √; 0 above and 2 here both give ×.
  EXPECT_EQ(rows[2], (Cells{"", "丙", "没有分类", "没有分类", "×", "2024-2-29 23:59:59", "编辑 | 采集 | 演示 | 克隆 | 删除"}));

  // Today's last run in red, yesterday's plain.
  EXPECT_NE(view.find("<font color=\"red\">2024-3-1 9:30:00</font>"), std::string::npos);
  EXPECT_EQ(view.find("<font color=\"red\">2024-2-29"), std::string::npos);
  const std::string id = std::to_string(enabled);
  // The plain literals are wrapped in std::string because the braced list needs a single element
  // type. Note the two id keys: collect and delete use emID, while edit, demo and clone use
  // ItemID.
  for (const std::string& link :
       {"<input type=\"checkbox\" name=\"emID\" value=\"" + id + "\" onclick=\"unselectall(this.form)\">",
        "<a href=\"?action=edit&amp;ItemID=" + id + "\">编辑</a>", "<a href=\"?action=begin&amp;emID=" + id + "\">采集</a>",
        "<a href=\"?action=demo&amp;ItemID=" + id + "\">演示</a>", "<a href=\"?action=copy&amp;ItemID=" + id + "\">克隆</a>",
        "<a href=\"?action=del&amp;emID=" + id + "\" onclick=\"return confirm('您确定要删除此项目吗?');\">删除</a>",
        std::string("onclick=\"CheckAll(this.form)\">全选"), std::string("name=\"Del\" value=\"删除所选\""),
        std::string("name=\"caij\" value=\"采集所选\""), std::string("src=\"inc/showpage.js\""), pager(1, 1, 3)}) {
    EXPECT_NE(view.find(link), std::string::npos) << link;
  }
}

// A channel without a name shows blank, one that is gone "没有分类"; SQLite
// keeps an id that is no whole number as given, and the list reads it as
// CLng does.
TEST_P(ItemList, ChannelNamesFollowTheStoredIds) {
  add_channel(4, "四", "肆");
  // A row that exists with both names NULL, in contrast to id 7 below, which has no row.
  db().execute("INSERT INTO j_lm (id, lm, lm2) VALUES (6, NULL, NULL)");
  add_item("甲", 4, 4);
  add_item("乙", 6, 0);
  add_item("丙", 4, 6);
  add_item("丁", 7, 0);
  const std::vector<Cells> usual = item_rows(view_of(open({}).body));
  ASSERT_EQ(usual.size(), 4u);
  // Name, channel and column are joined so that a blank cell shows as missing text: 乙 stands alone
  // because both of its cells are blank.
  EXPECT_EQ(usual[0][1] + usual[0][2] + usual[0][3], "甲四肆");
  EXPECT_EQ(usual[1][1] + usual[1][2] + usual[1][3], "乙");
  EXPECT_EQ(usual[2][1] + usual[2][2] + usual[2][3], "丙四");
  // The channel is gone and the column is 0, so the text for a missing channel appears twice.
  EXPECT_EQ(usual[3][1] + usual[3][2] + usual[3][3], "丁没有分类没有分类");

  // The rest needs a column that keeps 4.5 and 'x' as they are, so the other engine stops here.
  if (engine() != db::Engine::sqlite) return;
  const std::int32_t odd = add_item("戊");
  db().execute("UPDATE J_NC_NewsItem SET ChannelID = 4.5, ClassID = 'x' WHERE ItemID = ?", {Variant(odd)});
  const std::vector<Cells> rows = item_rows(view_of(open({}).body));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0][1] + rows[0][2] + rows[0][3], "甲四肆");
  // 4.5 rounds to the even 4, hence 四. The text x is treated like 0, so the column repeats the
  // channel's name.
  EXPECT_EQ(rows[4][1] + rows[4][2] + rows[4][3], "戊四四");
}

TEST_P(ItemList, ThirtyToAPageWithThePageKeptInRange) {
  const std::string empty = view_of(open({}).body);
  EXPECT_NE(empty.find("<td colspan=\"10\" align=\"center\">还没有添加任何采集项目！</td>"), std::string::npos);
  // An empty list reports page 0 of 0, while a list with items starts at page 1.
  EXPECT_NE(empty.find(pager(0, 0, 0)), std::string::npos);

  for (int n = 1; n <= 30; ++n) add_item("项目" + std::to_string(n));
  const std::string thirty = view_of(open({}).body);
  EXPECT_EQ(item_rows(thirty).size(), 30u);
  // Exactly thirty items still make one page; the 31st opens the second.
  EXPECT_NE(thirty.find(pager(1, 1, 30)), std::string::npos);

  add_item("项目31");
  struct PageCase {
    const char* requested;
    int shown;
    std::size_t rows;
  };
  // Page 99 is drawn back to the last page, 2; zero, a negative number, text and an empty value go
  // to page 1.
  for (const PageCase& c : std::vector<PageCase>{
           {"2", 2, 1}, {"0", 1, 30}, {"-3", 1, 30}, {"99", 2, 1}, {"abc", 1, 30}, {"", 1, 30}}) {
    SCOPED_TRACE(c.requested);
    const std::string view = view_of(open({{"page", c.requested}}).body);
    EXPECT_EQ(item_rows(view).size(), c.rows);
    EXPECT_NE(view.find(pager(c.shown, 2, 31)), std::string::npos);
  }
  // Items come in the order they were added, so the last one is alone on page 2.
  EXPECT_EQ(item_rows(view_of(open({{"page", "2"}}).body)).at(0).at(1), "项目31");
}

TEST_P(ItemList, TheBannerShowsTheRunOnceThenTheCountIsZero) {
  FixedClock clock(at(2024, 3, 1, 10, 0, 5));
  // The banner takes its count from the session, which open passes to both requests below.
  session_->set("SucceedCount", std::int32_t{7});
  // D is the start in seconds since midnight. 10:00:05 is 36,005, and 36,005 − 35,999.5 gives
  // 5.50.
  const std::string banner = view_of(open({{"action", "YES"}, {"D", "35999.5"}}).body);
  EXPECT_NE(banner.find("<b>恭喜您！采集全部完成...成功采集 <font color=\"red\">7</font> 个，总费时 "
                        "<font color=\"red\">5.50</font> 秒,完成时间2024-3-1 10:00:05</b>"),
            std::string::npos)
      << banner;
  EXPECT_EQ(text_of(session_->get("SucceedCount")), "0");
  // A run that started before midnight still took a positive time.
  clock.set(at(2024, 3, 2, 0, 0, 5));
  // 5 − 86,390 is negative, so a day is added: −86,385 + 86,400 = 15.00.
  EXPECT_NE(view_of(open({{"action", "yes"}, {"D", "86390"}}).body).find("<font color=\"red\">15.00</font> 秒"),
            std::string::npos);
  EXPECT_EQ(view_of(open({{"action", "no"}}).body).find("恭喜您"), std::string::npos);
}

TEST_P(ItemList, TheChannelMenuMarksTheItemsChannel) {
  // Each call gets a new context, so the body holds the output of one menu alone.
  auto menu = [&](Variant channel) {
    auto context = make_test_context(connection_string(), {}, nullptr, application_);
    setup component;
    component.OnStartPage(context);
    component.LoadSelectChannelID(channel);
    return context->response->body();
  };
  EXPECT_EQ(menu(Variant()), "<option value='0'>请先添加栏目</option>");
  add_channel(5, "新闻");
  add_channel(3, "体育\"");
  add_channel(9, "", "国内");
  // Channel 3 comes before 5 although it was added later, and channel 9 is left out because its
  // first name is empty. The option value joins id and name, and the quote is escaped in both
  // places.
  EXPECT_EQ(menu(Variant("5")),
            "<option value=\"3|体育&quot;\">体育&quot;</option><option value=\"5|新闻\"  selected>新闻</option>");
  // The id matches as a number just as it did as text. Position 0 means the marked option is the
  // first.
  EXPECT_EQ(menu(Variant(std::int32_t{3})).find("<option value=\"3|体育&quot;\"  selected>"), 0u);
}

TEST_P(ItemList, EnableClonesAndDeletes) {
  FixedClock clock(at(2024, 5, 6, 7, 8, 9));
  const std::int32_t source = add_item("源", 5, 8, 0);
  // Values that differ from those add_item stores, so the clone can be seen to copy the row
  // instead of starting a new one.
  db().execute("UPDATE J_NC_NewsItem SET FindInfoCode = 'a$$$b$$$', setInterval = 250 WHERE ItemID = ?", {source});
  const std::string id = std::to_string(source);

  EXPECT_EQ(open({{"action", "save"}, {"ItemID", id}}).redirect, "?");
  EXPECT_EQ(text_of(db().scalar("SELECT StopItem FROM J_NC_NewsItem WHERE ItemID = ?", {source})), "1");

  open({{"action", "copy"}, {"ItemID", id}});
  // With two rows in the table, excluding the source leaves the clone.
  const db::RecordSet copy = db().query("SELECT * FROM J_NC_NewsItem WHERE ItemID <> ?", {source});
  ASSERT_FALSE(copy.eof());
  EXPECT_GT(CLng(copy["ItemID"]), source);
  EXPECT_EQ(text_of(copy["ItemName"]), "源");
  EXPECT_EQ(text_of(copy["SiteUrl"]), "http://news.example/");
  EXPECT_EQ(text_of(copy["StopItem"]), "1");
  EXPECT_EQ(text_of(copy["ClassID"]), "8");
  EXPECT_EQ(text_of(copy["FindInfoCode"]), "a$$$b$$$");
  EXPECT_EQ(text_of(copy["setInterval"]), "250");
  // The last run is the time of cloning from the fixed clock, not the source's 2024-3-1.
  EXPECT_EQ(text_of(copy["lastime"]), "2024-5-6 7:08:09");
  const std::string copy_id = text_of(copy["ItemID"]);

  // A clone of a missing item adds nothing.
  EXPECT_NE(open({{"action", "copy"}, {"ItemID", "999"}}).body.find("alert(\"请选择正确的系统参数！\");history.back();"),
            std::string::npos);
  EXPECT_EQ(items(), 2);

  // Pieces that are not ids delete nothing and show the list.
  EXPECT_EQ(item_rows(view_of(open({{"action", "del"}, {"emID", id + ", x"}}).body)).size(), 2u);
  EXPECT_EQ(items(), 2);

  const PageResult deleted =
      open({{"action", "del"}, {"emID", id + ", " + copy_id}}, {},
           {{"HTTP_REFERER", "http://www.example.com/vemo/admin_denglu/admin_caijie.asp?page=1"}});
  // Deleting goes back to the page it was called from, here page 1, instead of the plain "?".
  EXPECT_EQ(deleted.redirect, "http://www.example.com/vemo/admin_denglu/admin_caijie.asp?page=1");
  EXPECT_EQ(items(), 0);
}

LANTEVA_ON_BOTH_ENGINES(ItemList);

}  // namespace
}  // namespace lanteva::test_support
