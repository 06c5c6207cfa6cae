// The add with its duplicate test and the delete, as the page runs them
// before it writes its view.
#include "dictionary_page.h"

#include "dictionaries/entry_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <thread>

namespace lanteva::test_support {
namespace {

using dictionaries::alert_duplicate_entry;
using dictionaries::alert_empty_entry;
using dictionaries::alert_entry_added;

class EntryActionsTest : public DictionaryPageTest {};

struct KindCase {
  const char* action;
  TextPairs fields;         // what the view's form posts
  const char* where;        // the row that must be stored, once
  db::Params values;
  Cells first_listed_row;   // as the view lists it
};

// Each kind is posted twice, the second time with padding. The table is not cleared between kinds,
// so the totals after the loop cover all twelve and rely on the test starting with an empty table.
TEST_P(EntryActionsTest, EachKindIsAddedOnceThenRefusedAsADuplicate) {
  const std::vector<KindCase> cases = {
      {"ctiy", {{"fdian", "苏州"}, {"shengf", "江苏"}}, "j_sheng = ? AND j_fdian = ?", {"江苏", "苏州"},
       {"江苏", "苏州", "删除城市"}},
      {"ctiyqy", {{"addr", "工业园区"}, {"chenshi", "苏州"}}, "j_chenshi = ? AND j_addr = ?", {"苏州", "工业园区"},
       {"苏州", "工业园区", "删除地区"}},
      {"guoji", {{"guoji", "中国"}}, "j_guoji = ?", {"中国"}, {"中国", "删除国藉"}},
      {"guolei", {{"shenfei", "研究生"}, {"fenlei", "1"}}, "j_shenfen = ? AND j_fenlei = ?",
       {"研究生", std::int32_t{1}}, {"研究生", "在校大学生", "在职教师", "外藉教员", "海外归国", "删除身份"}},
      {"school", {{"school", "苏州中学"}, {"chenshi", "苏州"}}, "j_chenshi = ? AND j_school = ?",
       {"苏州", "苏州中学"}, {"苏州", "苏州中学", "删除学校"}},
      {"km", {{"km", "数学"}}, "j_km = ?", {"数学"}, {"数学", "删除科目"}},
      {"nomey", {{"nomey", "50元/小时"}}, "j_nomey = ?", {"50元/小时"}, {"50元/小时", "删除收费"}},
      {"birthday", {{"birthday", "20-30岁"}}, "j_birthday = ?", {"20-30岁"}, {"20-30岁", "删除年龄"}},
      {"nj", {{"nj", "初一"}}, "j_nj = ?", {"初一"}, {"初一", "删除年级"}},
      {"kuochen", {{"kuochen", "奥数"}}, "j_kuochen = ?", {"奥数"}, {"奥数", "删除课程"}},
      {"zzmm", {{"zzmm", "团员"}}, "j_zzmm = ?", {"团员"}, {"团员", "删除政治"}},
      {"waiyutc", {{"waiyutc", "英语"}}, "j_waiyutc = ?", {"英语"}, {"英语", "删除外语"}},
  };
  for (const KindCase& kind : cases) {
    SCOPED_TRACE(kind.action);
    // The fields are passed by value, so kind.fields keeps its original content for the padded
    // copy below.
    const PageResult first = add({{"action", kind.action}}, kind.fields);
    // The alert is the first thing the browser gets, ahead of the page.
    EXPECT_EQ(ahead_of_page(first), alert_entry_added);
    // Stops the test here on an empty list, because front() on it would be undefined.
    ASSERT_FALSE(list_rows(first.body).empty());
    EXPECT_EQ(list_rows(first.body).front(), kind.first_listed_row);

    // Spaces around a value do not make it another entry.
    TextPairs padded = kind.fields;
    // For example "苏州" is posted as "  苏州 ", with two spaces before and one after.
    for (auto& field : padded) field.second = "  " + field.second + " ";
    const PageResult again = add({{"action", kind.action}}, padded);
    EXPECT_EQ(ahead_of_page(again), alert_duplicate_entry);
    EXPECT_EQ(stored_rows(kind.where, kind.values), 1);
  }
  // One row for each of the twelve kinds: the refused repeats left nothing behind, even under
  // another column.
  EXPECT_EQ(stored_rows(), 12);
  EXPECT_EQ(stored_rows("j_fenlei = 0"), 11);  // every kind but the identity
}

// The cases come in pairs that share one value and differ in the other, such as the city 新城 under
// 江苏 and then under 浙江. A duplicate test that looked at one column alone would refuse the second
// of a pair, so each of the eight adds has to be accepted.
TEST_P(EntryActionsTest, PairRulesCompareBothColumns) {
  for (const auto& [action, fields] : std::vector<std::pair<const char*, TextPairs>>{
           {"ctiy", {{"shengf", "江苏"}, {"fdian", "新城"}}},
           {"ctiy", {{"shengf", "浙江"}, {"fdian", "新城"}}},
           {"ctiyqy", {{"chenshi", "苏州"}, {"addr", "新区"}}},
           {"ctiyqy", {{"chenshi", "无锡"}, {"addr", "新区"}}},
           {"school", {{"chenshi", "苏州"}, {"school", "一中"}}},
           {"school", {{"chenshi", "无锡"}, {"school", "一中"}}},
           {"guolei", {{"shenfei", "教师"}, {"fenlei", "1"}}},
           {"guolei", {{"shenfei", "教师"}, {"fenlei", "2"}}},
       }) {
    SCOPED_TRACE(fields.back().second);
    EXPECT_EQ(ahead_of_page(add({{"action", action}}, fields)), alert_entry_added);
  }
  EXPECT_EQ(stored_rows(), 8);
}

// A kind with two fields needs both. An empty value, a field left out of the post and a value of
// blanks alone all lead to the same alert, and none of them leaves a row.
TEST_P(EntryActionsTest, AnAddMissingOneOfItsFieldsIsRefused) {
  const std::vector<std::pair<const char*, TextPairs>> cases = {
      {"ctiy", {{"shengf", ""}, {"fdian", "苏州"}}},          // no province chosen
      {"ctiyqy", {{"chenshi", ""}, {"addr", "新区"}}},        // no city chosen
      {"school", {{"chenshi", ""}, {"school", "一中"}}},
      {"guolei", {{"shenfei", "教师"}}},                      // no category chosen
      {"km", {{"km", "   "}}},                                // blanks only
      {"km", {}},
  };
  for (const auto& [action, fields] : cases) {
    SCOPED_TRACE(action);
    EXPECT_EQ(ahead_of_page(add({{"action", action}}, fields)), alert_empty_entry);
  }
  EXPECT_EQ(stored_rows(), 0);
}

TEST_P(EntryActionsTest, OnlyTheExactCaptionAdds) {
  for (const char* caption : {" 添加", "添加 ", "添 加"}) {
    // The request is built by hand because add() would append the exact caption itself. A space
    // before, after or inside the caption makes the post an ordinary view request, with no alert
    // and no row.
    PageRequest request;
    request.query = {{"action", "km"}};
    request.form = {{"km", "数学"}, {"ok", caption}};
    const PageResult out = run_page("admin_city", request);
    EXPECT_EQ(ahead_of_page(out), "") << caption;
  }
  EXPECT_EQ(stored_rows(), 0);
}

// Both "x" and "y" are stored as category 0. The second post therefore matches the first row on
// text and category and is refused, although the posted values differ.
TEST_P(EntryActionsTest, ACategoryThatIsNoNumberCountsAsZero) {
  EXPECT_EQ(ahead_of_page(add({{"action", "guolei"}}, {{"shenfei", "教师"}, {"fenlei", "x"}})),
            alert_entry_added);
  EXPECT_EQ(ahead_of_page(add({{"action", "guolei"}}, {{"shenfei", "教师"}, {"fenlei", "y"}})),
            alert_duplicate_entry);
  EXPECT_EQ(stored_rows("j_shenfen = ? AND j_fenlei = 0", {"教师"}), 1);
}

// The post carries a new province and city pair together with a subject that is already stored.
// The pair decides, so the existing 数学 does not make the post a duplicate, and the new row still
// takes the subject along in j_km.
TEST_P(EntryActionsTest, TheEarlierRuleDecidesAndOneRowKeepsEveryPostedColumn) {
  store("j_km", {{"数学"}});
  const PageResult out = add({{"action", "ctiy"}}, {{"shengf", "江苏"}, {"fdian", "苏州"}, {"km", "数学"}});
  EXPECT_EQ(ahead_of_page(out), alert_entry_added);
  EXPECT_EQ(stored_rows("j_sheng = ? AND j_fdian = ? AND j_km = ?", {"江苏", "苏州", "数学"}), 1);

  // A subject's text is no duplicate of a course: each kind tests its own column.
  EXPECT_EQ(ahead_of_page(add({{"action", "kuochen"}}, {{"kuochen", "数学"}})), alert_entry_added);
}

// Twelve threads post the same text at once, and exactly one may be told that its entry was added.
// Each round uses a text of its own, such as 物理0 and then 物理1, so rows from earlier rounds cannot
// affect the counts.
TEST_P(EntryActionsTest, SimultaneousPostsOfOneEntryStoreItOnce) {
  for (int round = 0; round < 10; ++round) {
    const std::string text = "物理" + std::to_string(round);
    // Sized before the threads start and never resized, so each thread can write to its own
    // element through a reference without a lock.
    std::vector<std::string> answers(12);
    std::latch start(static_cast<std::ptrdiff_t>(answers.size()));
    std::vector<std::thread> posts;
    for (std::string& answer : answers) {
      posts.emplace_back([&] {
        // No thread goes on until all twelve have arrived, which makes the posts overlap as
        // closely as possible.
        start.arrive_and_wait();
        answer = ahead_of_page(add({{"action", "km"}}, {{"km", text}}));
      });
    }
    // The answers may be read only after every thread has finished writing.
    for (std::thread& post : posts) post.join();
    EXPECT_EQ(std::count(answers.begin(), answers.end(), alert_entry_added), 1) << text;
    EXPECT_EQ(stored_rows("j_km = ?", {text}), 1) << text;
  }
}

TEST_P(EntryActionsTest, ADeleteLinkRemovesItsEntryAndNeverALaterOne) {
  add({{"action", "km"}}, {{"km", "数学"}});
  const PageResult listed = add({{"action", "km"}}, {{"km", "语文"}});
  // The list runs newest first, so the front link belongs to 语文 and the second to 数学.
  const std::vector<std::string> links = links_containing(listed.body, "dele=del");
  ASSERT_EQ(links.size(), 2u);
  const std::string newest = links.front();  // "admin_ctiy.asp?action=km&amp;dele=del&amp;add_id=N"
  // The id is whatever follows the last equals sign, which works because add_id is the final key
  // of the link.
  const std::string id = newest.substr(newest.rfind('=') + 1);
  EXPECT_EQ(newest, "admin_ctiy.asp?action=km&amp;dele=del&amp;add_id=" + id);

  const TextPairs delete_query = {{"action", "km"}, {"dele", "del"}, {"add_id", id}};
  const PageResult after = open(delete_query);
  EXPECT_EQ(ahead_of_page(after), "");
  // The delete runs before the view is written, so the same response already lists only the
  // remaining entry.
  EXPECT_EQ(list_rows(after.body), (std::vector<Cells>{{"数学", "删除科目"}}));

  // The refresh link repeats the delete address after a new entry took the
  // highest place: its id is a new one, so it stays.
  add({{"action", "km"}}, {{"km", "英语"}});
  EXPECT_EQ(list_rows(open(delete_query).body),
            (std::vector<Cells>{{"英语", "删除科目"}, {"数学", "删除科目"}}));
}

// Each refused query has one thing wrong: the case of "del", an empty id, a text, a fraction, or a
// number that no row has. The row must survive all of them before the valid request at the end
// removes it.
TEST_P(EntryActionsTest, OnlyDelWithAWholeNumberDeletes) {
  store("j_km", {{"数学"}});
  // The table holds a single row here, so the query needs no condition to find its id.
  const std::string id = text_of(db().scalar("SELECT add_id FROM j_addr"));
  const std::vector<TextPairs> refused = {
      {{"dele", "DEL"}, {"add_id", id}},
      {{"dele", "del"}, {"add_id", ""}},
      {{"dele", "del"}, {"add_id", "abc"}},
      {{"dele", "del"}, {"add_id", id + ".5"}},
      {{"dele", "del"}, {"add_id", "999999"}},
  };
  // Taken by value, since the action key is appended to each query.
  for (TextPairs query : refused) {
    query.emplace_back("action", "km");
    open(query);
  }
  EXPECT_EQ(stored_rows(), 1);

  // Spaces around either value are ignored, so this padded form of the right request does delete.
  open({{"action", "km"}, {"dele", " del "}, {"add_id", " " + id + " "}});
  EXPECT_EQ(stored_rows(), 0);
}

// Districts and schools hold the city as text in j_chenshi, in rows of their own. Deleting the
// city removes one row by its id, and the two others keep showing 苏州.
TEST_P(EntryActionsTest, DeletingACityLeavesItsDistrictsAndSchools) {
  store("j_sheng, j_fdian", {{"江苏", "苏州"}});
  store("j_chenshi, j_addr", {{"苏州", "新区"}});
  store("j_chenshi, j_school", {{"苏州", "一中"}});
  // Only the city row has 苏州 in j_fdian; the district and the school have it in j_chenshi, so this
  // finds the right id.
  const std::string id = text_of(db().scalar("SELECT add_id FROM j_addr WHERE j_fdian = '苏州'"));

  EXPECT_TRUE(list_rows(open({{"action", "ctiy"}, {"dele", "del"}, {"add_id", id}}).body).empty());
  EXPECT_EQ(list_rows(open({{"action", "ctiyqy"}}).body), (std::vector<Cells>{{"苏州", "新区", "删除地区"}}));
  EXPECT_EQ(list_rows(open({{"action", "school"}}).body), (std::vector<Cells>{{"苏州", "一中", "删除学校"}}));
}

LANTEVA_ON_BOTH_ENGINES(EntryActionsTest);

}  // namespace
}  // namespace lanteva::test_support
