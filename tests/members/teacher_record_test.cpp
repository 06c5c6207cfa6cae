// The teacher record: the password and level forms, the record's cells,
// picture removal with its file and the deletion of the member with both
// files.
#include "member_page.h"

#include "frame/page_runner.h"
#include "frame/setup.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

// Fixture for a member with j_f_s 1, the kind whose record carries teacher labels. The tests send
// a page its query as the second argument of get and its form as the third, then read the row back
// with stored, so an answer and what it wrote are checked apart.
class TeacherRecordTest : public MemberPageTest {
 protected:
  // The defaults go in front of the caller's columns, so a test that names pic passes it twice,
  // the default first and its own value last. The picture tests rely on the later entry winning in
  // add_member.
  std::int32_t teacher(Columns extra = {}) const {
    // Empty text and not null: the record offers an upload form for an empty pic but none for a
    // null one, as the picture cell test shows.
    extra.insert(extra.begin(), {{"j_f_s", 1}, {"j_name", Variant("zhang")}, {"pic", Variant("")},
                                 {"jl", Variant("")}, {"vip", 0}});
    return add_member(extra);
  }
  PageResult record(std::int32_t id) const { return get("ls_list", {{"id", std::to_string(id)}}); }
};

// Compared with the whole body, so a piece of the record sent before or after the alert would fail
// the test.
constexpr const char* not_found =
    "<Script Language=JavaScript>alert('所查看会员已被删除！');history.go(-1);</Script></body></html>";

TEST_P(TeacherRecordTest, PasswordIsTheDigestOfTheTrimmedTextAndTheWholeAnswer) {
  // Starts with a stored value, so the digest found later must have replaced it.
  const std::int32_t id = teacher({{"j_password", Variant("old")}});
  const std::string s = std::to_string(id);
  // The member's id travels as pssid, not id, and the new password comes from the form. Comparing
  // the whole body shows that the answer ends with the script and no record page follows.
  const PageResult set = get("ls_list", {{"action", "pass"}, {"pssid", s}}, {{"j_password", "  abc  "}});
  EXPECT_EQ(set.body, "<script language=javascript>alert('修改新密码成功！！请点确定');location.href='ls_list.asp?id=" +
                          s + "'</script>");
  // The digest of "abc" without its blanks; hashing the text as typed would give another value.
  EXPECT_EQ(text_of(stored(id, "j_password")), "9098b617171e5464c43a69093fed6963");

  // A blank password or a member gone: no write, no alert, back to the record.
  EXPECT_EQ(get("ls_list", {{"action", "pass"}, {"pssid", s}}, {{"j_password", "   "}}).body,
            "<script language=javascript>location.href='ls_list.asp?id=" + s + "'</script>");
  // The id is put back into the address as it came, although no member 99999 exists.
  EXPECT_EQ(get("ls_list", {{"action", "pass"}, {"pssid", "99999"}}, {{"j_password", "x"}}).body,
            "<script language=javascript>location.href='ls_list.asp?id=99999'</script>");
  // One read covers both refused posts: the first digest must still be there after the blank
  // password and after the missing member.
  EXPECT_EQ(text_of(stored(id, "j_password")), "9098b617171e5464c43a69093fed6963");
}

TEST_P(TeacherRecordTest, LevelIsStoredTrimmedAndShownInItsBoxEscaped) {
  // The 12 reappears further down as "12点" beside the level box.
  const std::int32_t id = teacher({{"userds", 12}});
  const std::string s = std::to_string(id);
  EXPECT_EQ(get("ls_list", {{"action", "jiebi"}, {"jbid", s}}, {{"jiebi", " 3\" "}}).body,
            "<script language=javascript>alert('级别修改成功！！请点确定');location.href='ls_list.asp?id=" + s +
                "'</script>");
  // Only the outer blanks go. The quote is stored as typed, since escaping belongs to the output
  // and not to the column.
  EXPECT_EQ(text_of(stored(id, "jiebi")), "3\"");
  // Unescaped, the stored quote would end the value attribute early and cut the level off in its
  // box.
  EXPECT_NE(record(id).body.find("size=\"3\" value=\"3&quot;\">级/12点"), std::string::npos);

  // "4 4" names no member, so there is no alert. The blank returns as a plus because the id is
  // encoded again for the address.
  EXPECT_EQ(get("ls_list", {{"action", "jiebi"}, {"jbid", "4 4"}}, {{"jiebi", "1"}}).body,
            "<script language=javascript>location.href='ls_list.asp?id=4+4'</script>");
}

TEST_P(TeacherRecordTest, AnIdThatNamesNoMemberGivesTheNotFoundAlert) {
  // Empty, non-numeric, fractional and unmatched ids share one answer, and none of them may
  // surface as an exception instead of the alert.
  for (const char* id : {"", "abc", "2.5", "99999"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(get("ls_list", {{"id", id}}).body, not_found);
  }
}

TEST_P(TeacherRecordTest, RecordShowsTheStoredValuesEscapedWithTheTeacherLabels) {
  // The values are picked so that each one changes on its way to the page: markup to escape, slots
  // to filter, and numbers that turn into words or gain a unit.
  const std::int32_t id = teacher({{"j_name", Variant("<i>zhang</i>")},
                                   {"tteachtime", Variant(" 周一|0||周日 ")},
                                   {"tteachtime1", Variant("晚上")},
                                   {"sex", 0},
                                   {"zt", 0},
                                   {"zj", 12.5},
                                   {"writer", Variant("80")}});
  const std::string body = record(id).body;
  EXPECT_NE(body.find("查看[<b><font color=\"#FF0000\">&lt;i&gt;zhang&lt;/i&gt;</font></b>]资料"), std::string::npos);
  // The slot text is trimmed and split at the bars. Of "周一", "0", "" and "周日" the zero and the
  // empty part drop out, the rest is joined with commas, and tteachtime1 follows after one more
  // comma.
  EXPECT_NE(body.find("可授课时间：</td><td>周一,周日,晚上</td>"), std::string::npos);
  EXPECT_NE(body.find("老师性别：</td><td>男</td>"), std::string::npos);
  EXPECT_NE(body.find("找家教状态"), std::string::npos);
  EXPECT_NE(body.find("收费标准：</td><td>80元</td>"), std::string::npos);
  EXPECT_NE(body.find("<font color=\"#FF0000\">12.5个</font>"), std::string::npos);
  // Comes from the vip 0 that the teacher helper sets by default.
  EXPECT_NE(body.find("会员还不是VIP"), std::string::npos);
  // The same name takes two forms on one page: HTML escapes in the heading, percent codes in this
  // address. The ampersands between the keys are written as &amp; because the address stands in an
  // attribute.
  EXPECT_NE(body.find("use.asp?fs=2&amp;j_name=%3Ci%3Ezhang%3C%2Fi%3E&amp;xfid=" + std::to_string(id)),
            std::string::npos);
  EXPECT_NE(body.find("action=\"?action=pass&amp;pssid=" + std::to_string(id) + "\""), std::string::npos);

  // With "0|0" no slot survives, yet the comma before tteachtime1 is still written, so the cell
  // reads ",x".
  const std::int32_t no_slots = teacher({{"tteachtime", Variant("0|0")}, {"tteachtime1", Variant("x")}});
  EXPECT_NE(record(no_slots).body.find("可授课时间：</td><td>,x</td>"), std::string::npos);
}

TEST_P(TeacherRecordTest, PictureCellsOfferUploadFormsWithTheirFields) {
  const std::string none = record(teacher()).body;
  // Two forms, one for the empty pic and one for the empty jl.
  EXPECT_EQ(times_found(none, "onsubmit=\"return checkImage()\""), 2u);
  // The search text stops at the opening quote of the user_id value, so it matches whatever id the
  // new member was given.
  EXPECT_NE(none.find("<input type=\"hidden\" name=\"fpath\" value=\"/vemo/uppic/\"><input type=\"hidden\" "
                      "name=\"user_id\" value=\""),
            std::string::npos);
  EXPECT_NE(none.find("name=\"d_path\" value=\"lpic\"><input type=\"hidden\" name=\"urll\" "
                      "value=\"/vemo/admin_denglu/ls_list.asp\">"),
            std::string::npos);
  EXPECT_NE(none.find("action=\"/vemo/admin_denglu/uploadfile.asp?action=fzdl\""), std::string::npos);

  // The placeholder is shown like a photo, yet the upload form stays.
  const std::string placeholder = record(teacher({{"pic", Variant("/vemo/images/no.jpg")}})).body;
  EXPECT_NE(placeholder.find("<img src=\"/vemo/images/no.jpg\" width=\"120\" height=\"140\">"), std::string::npos);
  // Still two: jl is empty by default, and the placeholder does not count as a picture of the
  // member's own.
  EXPECT_EQ(times_found(placeholder, "checkImage()\""), 2u);

  const std::int32_t pictured = teacher({{"pic", Variant("/vemo/uppic/a.jpg")}, {"jl", Variant("/vemo/jlpic/b.jpg")}});
  const std::string both = record(pictured).body;
  // Once both columns name a picture, the two upload forms give way to the two removal links
  // checked next.
  EXPECT_EQ(times_found(both, "checkImage()\""), 0u);
  // The lpic key picks the column to clear: ppic stands for pic, and lp for jl.
  EXPECT_NE(both.find("ls_list.asp?id=" + std::to_string(pictured) + "&amp;del=delet&amp;lpic=ppic"), std::string::npos);
  EXPECT_NE(both.find("ls_list.asp?id=" + std::to_string(pictured) + "&amp;del=delet&amp;lpic=lp"), std::string::npos);

  const std::string null_photo = record(teacher({{"pic", Variant::null()}})).body;
  // Null is not treated like empty text here: the form that uploads into uppic is missing
  // altogether.
  EXPECT_EQ(times_found(null_photo, "name=\"fpath\" value=\"/vemo/uppic/\""), 0u);
}

TEST_P(TeacherRecordTest, RemovingAPictureDeletesItsFilesClearsItsColumnAndShowsTheForm) {
  put_file("/vemo/uppic/a.jpg");
  put_file("/vemo/uppic/b.jpg");
  put_file("/vemo/jlpic/c.jpg");
  // One column can hold several paths joined by a bar, and a removal has to delete the file behind
  // each of them.
  const std::int32_t id = teacher({{"pic", Variant("/vemo/uppic/a.jpg|/vemo/uppic/b.jpg")}, {"jl", Variant("/vemo/jlpic/c.jpg")}});
  const std::string s = std::to_string(id);

  // A removal needs the three keys together: the member's id, del with the value delet, and lpic
  // for the column.
  const PageResult removed = get("ls_list", {{"id", s}, {"del", "delet"}, {"lpic", "ppic"}});
  EXPECT_FALSE(has_file("/vemo/uppic/a.jpg"));
  EXPECT_FALSE(has_file("/vemo/uppic/b.jpg"));
  // The removal named ppic, so the file behind jl must survive it.
  EXPECT_TRUE(has_file("/vemo/jlpic/c.jpg"));
  EXPECT_EQ(text_of(stored(id, "pic")), "");
  // The answer to the removal itself already shows the empty cell with its form; no second request
  // is needed to see the change.
  EXPECT_NE(removed.body.find("name=\"fpath\" value=\"/vemo/uppic/\""), std::string::npos);

  // Another lpic, or one in other letters, removes nothing.
  get("ls_list", {{"id", s}, {"del", "delet"}, {"lpic", "LP"}});
  // "LP" differs from "lp" in case alone, and that is enough for nothing to be removed.
  EXPECT_TRUE(has_file("/vemo/jlpic/c.jpg"));
  get("ls_list", {{"id", s}, {"del", "delet"}, {"lpic", " lp "}});
  // Blanks around lp are trimmed before the comparison, so this one does remove the file.
  EXPECT_FALSE(has_file("/vemo/jlpic/c.jpg"));
  EXPECT_EQ(text_of(stored(id, "jl")), "");
}

TEST_P(TeacherRecordTest, StoredPathsOutsideThePictureFoldersAreLeftAlone) {
  put_file("/vemo/images/no.jpg");
  put_file("/vemo/other/x.jpg");
  put_file("/vemo/uppic/keep.jpg");
  // In turn: another folder, a climb out of uppic, a climb from one picture folder into the other,
  // the shared placeholder, and a list whose first part is empty. The third ends inside uppic and
  // is still refused, so a path is not accepted merely for where it leads.
  const std::vector<std::string> outside = {"/vemo/other/x.jpg", "/vemo/uppic/../other/x.jpg",
                                            "/vemo/jlpic/../uppic/keep.jpg", "/vemo/images/no.jpg",
                                            "|/vemo/uppic/keep.jpg"};
  for (const std::string& path : outside) {
    SCOPED_TRACE(path);
    // Each path goes into both columns, so both removals are tried against it.
    const std::int32_t id = teacher({{"pic", Variant(path)}, {"jl", Variant(path)}});
    get("ls_list", {{"id", std::to_string(id)}, {"del", "delet"}, {"lpic", "ppic"}});
    get("ls_list", {{"id", std::to_string(id)}, {"del", "delet"}, {"lpic", "lp"}});
    EXPECT_EQ(text_of(stored(id, "pic")), "");  // cleared as if the file were missing
    EXPECT_EQ(text_of(stored(id, "jl")), "");
  }
  // Checked after the loop because nothing puts the files back: a deletion in an earlier round
  // would still show here.
  EXPECT_TRUE(has_file("/vemo/images/no.jpg"));
  EXPECT_TRUE(has_file("/vemo/other/x.jpg"));
  EXPECT_TRUE(has_file("/vemo/uppic/keep.jpg"));
}

TEST_P(TeacherRecordTest, DeletionRemovesBothFilesAndTheRowThenGoesToTheList) {
  put_file("/vemo/uppic/a.jpg");
  put_file("/vemo/jlpic/b.jpg");
  put_file("/vemo/images/no.jpg");
  const std::int32_t id = teacher({{"pic", Variant("/vemo/uppic/a.jpg")}, {"jl", Variant("/vemo/jlpic/b.jpg")}});
  // A second member that points at the shared placeholder. Its row must go while the picture stays
  // for the others.
  const std::int32_t placeholder = teacher({{"pic", Variant("/vemo/images/no.jpg")}});

  const PageResult deleted = get("ls_list", {{"deid", "yes"}, {"delid", std::to_string(id)}});
  EXPECT_EQ(deleted.redirect, "zcls.asp");
  EXPECT_FALSE(exists(id));
  EXPECT_FALSE(has_file("/vemo/uppic/a.jpg"));
  EXPECT_FALSE(has_file("/vemo/jlpic/b.jpg"));

  get("ls_list", {{"deid", "yes"}, {"delid", std::to_string(placeholder)}});
  EXPECT_FALSE(exists(placeholder));
  EXPECT_TRUE(has_file("/vemo/images/no.jpg"));

  // An id without a member is no error: the answer leads to the list just as after a real
  // deletion.
  EXPECT_EQ(get("ls_list", {{"deid", "yes"}, {"delid", "99999"}}).redirect, "zcls.asp");
}

TEST_P(TeacherRecordTest, ARemovalAddressDoesNotDeleteTheMember) {
  // The request below carries deid=yes but no delid. The id of a removal must not be taken for the
  // member to delete.
  const std::int32_t id = teacher();
  get("ls_list", {{"id", std::to_string(id)}, {"del", "delet"}, {"deid", "yes"}});
  EXPECT_TRUE(exists(id));
}

TEST_P(TeacherRecordTest, WithoutTheFileSystemADeletionIsNotReportedAsDone) {
  const std::int32_t id = teacher();
  // Built by hand because the context has to be changed after it is made and before the page runs.
  PageRequest request;
  request.address = "/vemo/admin_denglu/ls_list.asp";
  request.query = {{"deid", "yes"}, {"delid", std::to_string(id)}};
  request.site_root = site_;
  auto context = make_test_context(connection_string(), request);
  // From here on the page gets no object from the server, and so no file system to delete the
  // pictures with.
  context->server->refuse_object_creation(true);
  lanteva::run_page(context, {"ls_list"});
  EXPECT_EQ(context->response->redirect_address(), "");
  EXPECT_EQ(context->response->body(),
            "<script>alert('服务器不支持！');</script><script language=javascript>history.back();</script>");
  // The row must outlive the refusal, or its pictures would stay on disk with no member naming
  // them.
  EXPECT_TRUE(exists(id));
}

TEST_P(TeacherRecordTest, DelPicByNameFollowsTheRequestKeys) {
  put_file("/vemo/jlpic/b.jpg");
  const std::int32_t id = teacher({{"jl", Variant("/vemo/jlpic/b.jpg")}});
  PageRequest request;
  // DelPic takes the member as its argument but the choice of picture from this query key; the
  // request holds no id at all.
  request.query = {{"lpic", "lp"}};
  request.site_root = site_;
  auto context = make_test_context(connection_string(), request);
  setup component;
  // Hands the component its context, and must come before the calls that read the request or write
  // to the response.
  component.OnStartPage(context);
  Variant member(std::to_string(id));
  component.DelPic(member);
  EXPECT_FALSE(has_file("/vemo/jlpic/b.jpg"));
  EXPECT_EQ(text_of(stored(id, "jl")), "");

  Variant kind(std::int32_t{2}), user(Variant("17"));
  // Writes the form straight into the response of the same context, with the second argument as
  // the user_id value.
  component.upfilepic(kind, user);
  EXPECT_NE(context->response->body().find("name=\"user_id\" value=\"17\""), std::string::npos);
}

// TEST_P only defines the tests; without this instantiation none of them would run.
LANTEVA_ON_BOTH_ENGINES(TeacherRecordTest);

}  // namespace
}  // namespace lanteva::test_support
