// The booking page's two boxes with their delete, and the guestbook.
#include "activities_page.h"

#include "activities/booking_boxes.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace lanteva::test_support {
namespace {

// Fills j_mail directly and reads the two boxes back out of the page's markup. A booking belongs
// to the teachers' or the students' box by which sender column is non-zero.
class BookingPageTest : public ActivitiesPageTest {
 protected:
  // `count` bookings of one direction: sender, receiver, agree.
  void add_bookings(int count, bool from_teacher, const Variant& agree = Variant(std::int16_t{0}),
                    const char* city = "上海", const char* district = "徐汇") const {
    // The recursive n counts from 1 to count, so a single statement inserts all the rows. The
    // people's ids follow from i: the 21st teacher's booking runs from 121 to 221, the second
    // student's from 302 to 402.
    const char* sql = from_teacher
        ? "INSERT INTO j_mail (teacher_from, student_receive, agree, sendtime, chshi, chqy) "
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
          "SELECT 100 + i, 200 + i, ?, ?, ?, ? FROM n"
        : "INSERT INTO j_mail (student_from, teacher_receive, agree, sendtime, chshi, chqy) "
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
          "SELECT 300 + i, 400 + i, ?, ?, ?, ? FROM n";
    // The values follow the order of the question marks: the count ends the recursion, the rest
    // fill the selected columns. at_minute(90) is 2024-3-1 1:30:00, the time the paging test looks
    // for.
    db().execute(sql, {Variant(static_cast<std::int32_t>(count)), agree, at_minute(90), Variant(city),
                       Variant(district)});
  }
  // `count` bookings past a block of ids, three from a teacher and two from
  // a student in every five, the areas taking turns.
  void add_mixed_bookings(int count) const {
    // Remainders 0, 1 and 2 of i % 5 make a teacher's booking, 3 and 4 a student's; the unused
    // pair is 0, which keeps the row out of the other box. Even i lie in 徐汇, odd ones in 浦东.
    db().execute(
        "INSERT INTO j_mail (teacher_from, student_receive, student_from, teacher_receive, agree, sendtime, chshi, chqy) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "SELECT CASE WHEN i % 5 < 3 THEN 100 + i ELSE 0 END, CASE WHEN i % 5 < 3 THEN 200 + i ELSE 0 END, "
        "CASE WHEN i % 5 < 3 THEN 0 ELSE 300 + i END, CASE WHEN i % 5 < 3 THEN 0 ELSE 400 + i END, 0, ?, '上海', "
        "CASE WHEN i % 2 = 0 THEN '徐汇' ELSE '浦东' END FROM n",
        {Variant(static_cast<std::int32_t>(count)), at_minute(90)});
  }
  // The ids a box's page should show, by a plain read of the table.
  std::vector<std::string> expected_ids(const char* sender, const char* district, int page) const {
    // Independent of the page's own paging: an offset of 20 * (page - 1) skips 220 rows for page
    // 12. A null district leaves the area condition out.
    std::vector<std::string> ids;
    const std::string area = district ? std::string(" AND chqy = '") + district + "'" : "";
    for (db::RecordSet rows = db().query("SELECT mail_id FROM j_mail WHERE " + std::string(sender) + " <> 0" + area +
                                             " ORDER BY mail_id DESC LIMIT 20 OFFSET ?",
                                         {Variant(static_cast<std::int32_t>(20 * (page - 1)))});
         !rows.eof(); rows.move_next()) {
      ids.push_back(text_of(rows["mail_id"]));
    }
    return ids;
  }
  // The ids of a box's delete links, in order.
  static std::vector<std::string> shown_ids(const std::string& box) {
    // Matches the ampersand as "&amp;", the way it stands in the written link.
    static const std::regex id("del=delet&amp;id=([0-9]+)");
    std::vector<std::string> ids;
    for (auto found = std::sregex_iterator(box.begin(), box.end(), id); found != std::sregex_iterator(); ++found) {
      ids.push_back((*found)[1]);
    }
    return ids;
  }
  // The two boxes' markup: the teachers' cell, then the students'.
  static std::pair<std::string, std::string> boxes(const PageResult& page) {
    // The cells are told apart by their literal opening tags and line breaks, so a change of the
    // page's layout has to be followed here; when a marker is absent, between gives "" and the box
    // reads as empty.
    const std::string teachers = between(page.body, "<td valign=\"top\" height=\"131\">", "</td>\r\n<td valign");
    const std::string students = between(page.body, "</td>\r\n<td valign=\"top\">", "</td></tr>\r\n</table>\r\n</body>");
    return {teachers, students};
  }
};

// 21 teachers' bookings at 20 a page split into 20 and 1. pageA turns the teachers' box and leaves
// the students' box, with its 2 bookings, on page 1.
TEST_P(BookingPageTest, EachBoxPagesOnItsOwnKey) {
  add_bookings(21, true);
  add_bookings(2, false, Variant(std::int16_t{1}));
  auto [teachers, students] = boxes(get("yuyue", {}));
  EXPECT_EQ(occurrences(teachers, "?del=delet"), 20);
  EXPECT_NE(teachers.find("<a href=\"ls_list.asp?id=121\">121</a></td><td><a href=\"xs_list.asp?id=221\">221</a>"
                          "</td><td>等待审核</td><td>2024-3-1 1:30:00</td>"),
            std::string::npos);
  // On page 1 the two leading arrows and the number 1 are plain text, while page 2 and the next
  // arrow are links.
  EXPECT_NE(teachers.find("记录总数:21 每页20条 [<a href=\"javaScript:history.go(0)\">刷新</a>] "
                          "<font face=\"Webdings\">9</font> <font face=\"Webdings\">7</font> [1] "
                          "[<a href=\"?pageA=2\">2</a>] <a href=\"?pageA=2\" title=\"下一页\">"),
            std::string::npos);
  EXPECT_NE(students.find("<a href=\"xs_list.asp?id=302\">302</a></td><td><a href=\"ls_list.asp?id=402\">402</a>"
                          "</td><td>同意</td>"),
            std::string::npos);

  std::tie(teachers, students) = boxes(get("yuyue", {{"pageA", "2"}}));
  EXPECT_EQ(occurrences(teachers, "?del=delet"), 1);
  EXPECT_EQ(occurrences(students, "?del=delet"), 2);
  EXPECT_NE(students.find("[1] "), std::string::npos);

  // No upper clamp: a page past the last lists nothing and links back.
  std::tie(teachers, students) = boxes(get("yuyue", {{"pageA", "9"}, {"pageB", "abc"}}));
  EXPECT_EQ(occurrences(teachers, "?del=delet"), 0);
  EXPECT_NE(teachers.find("<a href=\"?pageA=8\" title=\"上一页\">"), std::string::npos);
  // A pageB that is no number shows the first page, so both students' bookings are still there.
  EXPECT_EQ(occurrences(students, "?del=delet"), 2);
}

// 200 bookings make 10 pages. On page 8 the footer numbers 3 to 6, so the current page's own
// number is absent, yet the next link still leads to 9.
TEST_P(BookingPageTest, TheFooterShowsAtMostFourNumbers) {
  add_bookings(200, true);
  const auto [teachers, students] = boxes(get("yuyue", {{"pageA", "8"}}));
  EXPECT_NE(teachers.find("[<a href=\"?pageA=3\">3</a>] [<a href=\"?pageA=4\">4</a>] [<a href=\"?pageA=5\">5</a>] "
                          "[<a href=\"?pageA=6\">6</a>] <a href=\"?pageA=9\" title=\"下一页\">"),
            std::string::npos);
  EXPECT_EQ(teachers.find("[8]"), std::string::npos);
  EXPECT_NE(students.find("记录总数:0 每页20条"), std::string::npos);
}

// An agree of 2 reads as refused; 3 and null both leave the cell empty, hence two empty cells.
TEST_P(BookingPageTest, AnswersReadAsTheirWordsAndUnknownOnesAsNothing) {
  add_bookings(1, true, Variant(std::int16_t{2}));
  add_bookings(1, true, Variant(std::int16_t{3}));
  add_bookings(1, true, Variant::null());
  const std::string teachers = boxes(get("yuyue", {})).first;
  EXPECT_EQ(occurrences(teachers, "<td>已经拒绝</td>"), 1);
  EXPECT_EQ(occurrences(teachers, "<td></td>"), 2);
}

TEST_P(BookingPageTest, OnlyTheExactDeleteWordDeletesAndAnUnknownIdIsPassedOver) {
  add_bookings(2, true);
  const std::string first = text_of(db().scalar("SELECT MIN(mail_id) FROM j_mail"));
  // Four requests that must leave both bookings: the word in capitals, an id that no row has, an
  // id that is no number, and no id at all.
  for (const TextPairs& query : {TextPairs{{"del", "DELET"}, {"id", first}}, TextPairs{{"del", "delet"}, {"id", "999"}},
                                 TextPairs{{"del", "delet"}, {"id", "x"}}, TextPairs{{"del", "delet"}}}) {
    EXPECT_EQ(occurrences(get("yuyue", query).body, "?del=delet"), 2);
  }
  // Spaces around the word don't matter. The answer to the deleting request already lists the
  // table without the row, so one link remains.
  const PageResult page = get("yuyue", {{"del", " delet "}, {"id", first}});
  EXPECT_EQ(occurrences(page.body, "?del=delet"), 1);
  EXPECT_EQ(rows_in("j_mail"), 1);
}

TEST_P(BookingPageTest, AnAreaShowsAndDeletesOnlyItsOwnBookings) {
  add_bookings(2, true, Variant(std::int16_t{0}), "上海", "徐汇");
  add_bookings(3, true, Variant(std::int16_t{0}), "上海", "浦东");
  // Calls the boxes directly with an area, as the yuyue page used by the other tests shows all
  // areas. The links must then carry the given page address.
  const activities::BookingBoxes area{.page_address = "yuyuedl.asp", .area = activities::BookingArea{"上海", "浦东"}};
  const std::string markup = activities::booking_boxes(db(), area, Variant(), Variant());
  EXPECT_EQ(occurrences(markup, "yuyuedl.asp?del=delet&amp;id="), 3);
  EXPECT_NE(markup.find("记录总数:3 "), std::string::npos);

  // This id exists but lies in the other district, so deleting it through the area has to leave
  // all 5 rows; an id of the area's own then brings them to 4.
  const Variant elsewhere = db().scalar("SELECT MIN(mail_id) FROM j_mail WHERE chqy = '徐汇'");
  activities::delete_booking(db(), area, elsewhere);
  EXPECT_EQ(rows_in("j_mail"), 5);
  activities::delete_booking(db(), area, db().scalar("SELECT MIN(mail_id) FROM j_mail WHERE chqy = '浦东'"));
  EXPECT_EQ(rows_in("j_mail"), 4);
}

TEST_P(BookingPageTest, DeepPagesOfEachBoxShowItsOwnBookingsNewestFirstAlsoAfterADelete) {
  // 1,300 bookings: 780 from teachers, 520 from students, ids past 1,024.
  add_mixed_bookings(1300);
  // Run before and after the deletes; the expected ids are read from the table afresh each time.
  // The pages asked for all exist: 780 and 520 bookings make 39 and 26 pages.
  const auto check_pages = [&] {
    for (const int page : {12, 20}) {
      SCOPED_TRACE(page);
      const std::string number = std::to_string(page);
      const auto [teachers, students] = boxes(get("yuyue", {{"pageA", number}, {"pageB", number}}));
      EXPECT_EQ(shown_ids(teachers), expected_ids("teacher_from", nullptr, page));
      EXPECT_EQ(shown_ids(students), expected_ids("student_from", nullptr, page));
    }
    // Within 浦东 there are 390 teachers' and 260 students' bookings, 20 and 13 pages, so page 12 is
    // filled in both boxes.
    const activities::BookingBoxes area{.page_address = "yuyuedl.asp", .area = activities::BookingArea{"上海", "浦东"}};
    // The teachers' box, then the students'.
    std::vector<std::string> in_area = expected_ids("teacher_from", "浦东", 12);
    const std::vector<std::string> students_in_area = expected_ids("student_from", "浦东", 12);
    in_area.insert(in_area.end(), students_in_area.begin(), students_in_area.end());
    EXPECT_EQ(shown_ids(activities::booking_boxes(db(), area, Variant(std::int16_t{12}), Variant(std::int16_t{12}))),
              in_area);
  };
  check_pages();
  // The newest teacher's booking and the oldest student's go.
  get("yuyue", {{"del", "delet"}, {"id", text_of(db().scalar("SELECT MAX(mail_id) FROM j_mail WHERE teacher_from <> 0"))}});
  get("yuyue", {{"del", "delet"}, {"id", text_of(db().scalar("SELECT MIN(mail_id) FROM j_mail WHERE student_from <> 0"))}});
  // Without the newest teacher's booking each later one moves up a place: page 12 now holds what
  // were the 222nd to 241st. Losing the oldest student's booking shortens the end of that list and
  // leaves pages 12 and 20 as they were.
  check_pages();
}

LANTEVA_ON_BOTH_ENGINES(BookingPageTest);

class GuestbookPageTest : public ActivitiesPageTest {
 protected:
  // Either member or guest may be null, which gives the three kinds of poster the list has to tell
  // apart.
  long long add_message(const Variant& member, const Variant& guest, const std::string& text, int minute) const {
    return db().insert(
        "INSERT INTO j_liuyan (j_id, lname, liuyan, email, lip, ltime) VALUES (?, ?, ?, 'a@b.cn', '1.2.3.4', ?)",
        {member, guest, Variant(text), at_minute(minute)}, "id");
  }
};

// The minutes 10, 70 and 5 differ from the order of insertion, so the expected order 70, 10, 5
// shows that the posting time decides, not the id.
TEST_P(GuestbookPageTest, MessagesListNewestFirstWithTheirPosterAndDate) {
  add_message(Variant(std::int32_t{5}), Variant("客人"), "会员留言", 10);
  add_message(Variant::null(), Variant("<b>客</b>"), "</textarea><script>x</script>", 70);
  add_message(Variant::null(), Variant::null(), "无名", 5);
  const PageResult page = get("liuyan", {});
  const std::string rows = between(page.body, "nowrap>留言操作</td></tr>\r\n", "<tr><td colspan=\"6\"");
  EXPECT_LT(rows.find("&lt;/textarea&gt;&lt;script&gt;"), rows.find("会员留言"));
  EXPECT_LT(rows.find("会员留言"), rows.find("无名"));
  EXPECT_NE(rows.find("<td align=\"center\">过客：&lt;b&gt;客&lt;/b&gt;</td>"), std::string::npos);
  // This row has a guest name as well; the member's id wins and is written as a link.
  EXPECT_NE(rows.find("<td align=\"center\"><a href=\"ls_list.asp?id=5\">会员：5</a></td>"), std::string::npos);
  EXPECT_NE(rows.find("<tr><td align=\"center\"></td>"), std::string::npos);
  EXPECT_NE(rows.find("<td align=\"center\">2024-3-1</td>"), std::string::npos);
  // The row of minute 70 was posted at 1:10:00, so this proves that the time of day is left out.
  EXPECT_EQ(rows.find("1:10:00"), std::string::npos);
}

// With 21 messages the oldest stands alone on page 2, and deleting it leaves exactly one full
// page.
TEST_P(GuestbookPageTest, ADeleteTakesTheTrimmedQueryIdAndTheListComesBackAtPageOne) {
  std::vector<long long> ids;
  for (int n = 0; n < 21; ++n) ids.push_back(add_message(Variant::null(), Variant("g"), "m" + std::to_string(n), n));
  const std::string oldest = std::to_string(ids.front());
  EXPECT_NE(get("liuyan", {}).body.find("confirm('确定删除？不可恢复！')) location.href='liuyan.asp?deid=yes&amp;delid=" +
                                        std::to_string(ids.back()) + "'"),
            std::string::npos);
  EXPECT_EQ(occurrences(get("liuyan", {{"page", "2"}}).body, "delid="), 1);

  // An id sent as a form field removes nothing, nor does a query id that is no number.
  post("liuyan", {}, {{"delid", oldest}});
  EXPECT_EQ(rows_in("j_liuyan"), 21);
  get("liuyan", {{"delid", "abc"}});
  EXPECT_EQ(rows_in("j_liuyan"), 21);
  const PageResult page = get("liuyan", {{"deid", "yes"}, {"delid", " " + oldest + " "}});
  EXPECT_EQ(rows_in("j_liuyan"), 20);
  EXPECT_NE(page.body.find("记录总数:20 每页20条"), std::string::npos);
  EXPECT_EQ(occurrences(page.body, "delid="), 20);
}

// 41 messages make 3 pages. An empty, zero, negative or non-numeric page shows the first 20 rows,
// while 5 is kept as asked: no rows, a previous link to 4, and numbers for the 3 real pages.
TEST_P(GuestbookPageTest, APagePastTheEndListsNothingAndLinksBack) {
  for (int n = 0; n < 41; ++n) add_message(Variant::null(), Variant("g"), "m", n);
  for (const char* bad : {"", "0", "-3", "x"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(occurrences(get("liuyan", {{"page", bad}}).body, "delid="), 20);
  }
  const PageResult page = get("liuyan", {{"page", "5"}});
  EXPECT_EQ(occurrences(page.body, "delid="), 0);
  EXPECT_NE(page.body.find("<a href=\"?page=4\" title=\"上一页\">"), std::string::npos);
  EXPECT_NE(page.body.find("[<a href=\"?page=1\">1</a>] [<a href=\"?page=2\">2</a>] [<a href=\"?page=3\">3</a>]"),
            std::string::npos);
}

LANTEVA_ON_BOTH_ENGINES(GuestbookPageTest);

}  // namespace
}  // namespace lanteva::test_support
