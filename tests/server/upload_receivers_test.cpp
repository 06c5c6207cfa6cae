// The two picture upload receivers over the real server: the member
// picture form's receiver and the product entry pages' picture frame. A
// refusal stores no file and changes no row or session value.
#include "frame/md5.h"
#include "platform/gbk.h"
#include "server/loopback.h"
#include "subsystems.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

namespace lanteva {
namespace {

using test_support::header;
using test_support::LoopbackServer;
using test_support::text_of_gbk;
using test_support::Visitor;
namespace fs = std::filesystem;
namespace http = boost::beast::http;

// The first bytes of real pictures, enough for any reader to know them.
const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xD9", 22);
// The length is passed because the data holds zero bytes, at the first of which a plain C string
// would end.
const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00!\xF9\x04\x01\x00\x00\x00\x00,", 26);
const std::string png("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00", 29);
// Has a picture's name in the tests but no picture's first bytes, so it can be told apart by
// content alone.
const std::string script_as_jpg = "<%@ Language=VBScript %><% Execute Request(\"x\") %>";

// Small, so that a file past it is cheap to send. The refusal texts name it as 4K, so a change
// here must reach them too.
constexpr std::size_t upload_cap = 4096;

using Fields = std::vector<std::pair<std::string, std::string>>;

// The tests rely on the member order: {{}, gif, "b.png"} means no fields, the GIF's bytes and that
// file name.
struct Upload {
  Fields fields;
  std::string file;  // the file part's bytes; none when empty
  std::string file_name = "photo.jpg";
};

// Text values are encoded in GBK while file bytes go in untouched. The file part says image/jpeg
// whatever it holds, so a test with a PNG or GIF also shows that the declared type does not
// decide. The boundary XyZ must match the header set in post().
std::string multipart_body(const Upload& upload) {
  std::string body;
  for (const auto& [name, value] : upload.fields) {
    body += "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + encode_gbk(value) + "\r\n";
  }
  if (!upload.file.empty()) {
    body += "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + upload.file_name +
            "\"\r\nContent-Type: image/jpeg\r\n\r\n" + upload.file + "\r\n";
  }
  return body + "--XyZ--\r\n";
}

// Binary mode keeps the bytes as stored, so they can be compared with what was uploaded.
std::string file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test its own server, with one staff account and one agent account to sign in as.
class UploadReceiversTest : public test_support::MigratedEngineTest {
 protected:
  void SetUp() override {
    MigratedEngineTest::SetUp();
    if (IsSkipped()) return;
    // The password column takes the MD5 digest, while the sign-in helpers send the plain word. The
    // value of dj tells the two accounts apart: '1' for staff, 'yes' for the agent.
    db().execute("INSERT INTO j_admin (juser, pass, dj) VALUES ('boss', ?, '1')", {frame::md5_digest("bosspw")});
    db().execute("INSERT INTO j_admin (juser, pass, dj) VALUES ('agent1', ?, 'yes')", {frame::md5_digest("agentpw")});
    test_support::LoopbackOptions options;
    // As many workers as the eight threads of the test of simultaneous uploads, so that these can
    // overlap in the server.
    options.workers = 8;
    options.max_upload_bytes = upload_cap;
    server = std::make_unique<LoopbackServer>(component_registry(), connection_string(), options);
  }

  // The cookie is the sign of success here; the answer to the sign-in itself is not looked at.
  Visitor signed_in(const char* sign_in_page, const char* name, const char* password) const {
    Visitor v(server->port());
    v.post(sign_in_page, std::string("username=") + name + "&password=" + password);
    EXPECT_FALSE(v.cookie.empty()) << name << " signed in";
    return v;
  }
  Visitor staff() const { return signed_in("/vemo/admin_denglu/login.asp", "boss", "bosspw"); }
  Visitor agent() const { return signed_in("/vemo/fzdl/inddl.asp?id=0", "agent1", "agentpw"); }

  // The headers come by value, so the content type added here does not end up in the caller's
  // list. A test passes an Origin this way.
  static test_support::Answer post(Visitor& v, const std::string& target, const Upload& upload,
                                   test_support::Headers headers = {}) {
    headers.emplace_back("Content-Type", "multipart/form-data; boundary=XyZ");
    return v.send(http::verb::post, target, multipart_body(upload), headers);
  }

  // Fills the two picture columns, pic for the photo and jl for the other picture, and returns the
  // new row's id.
  std::int32_t add_member(const std::string& pic, const std::string& jl) const {
    return static_cast<std::int32_t>(
        db().insert("INSERT INTO j_user (j_name, j_f_s, pic, jl) VALUES ('t1', 1, ?, ?)", {pic, jl}, "j_id"));
  }
  // The column name is pasted into the statement, so pass a literal; just the id is bound.
  Variant stored(std::int32_t member, const char* column) const {
    return db().scalar(std::string("SELECT ") + column + " FROM j_user WHERE j_id = ?", {member});
  }

  // A file at a site address, holding its own address.
  void put_file(const std::string& address) const {
    // The leading slash has to go: joining a path with an absolute one would drop the site root.
    // "/vemo/uppic/old.jpg" becomes vemo/uppic/old.jpg under the root.
    const fs::path file = server->site_root() / address.substr(1);
    fs::create_directories(file.parent_path());
    std::ofstream(file) << address;
  }
  fs::path file_at(const std::string& address) const { return server->site_root() / address.substr(1); }

  // The names of the files in a site folder.
  std::set<std::string> files_in(const std::string& folder) const {
    std::set<std::string> names;
    // With an error code, a folder that does not exist yields an empty set instead of an
    // exception. Tests use this for folders that no upload has created yet.
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(server->site_root() / folder.substr(1), missing)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // The form upfilepic writes for the member's photo.
  static Upload photo_form(std::int32_t member, std::string file) {
    // A form that the receiver accepts as it stands. The folder and the kind go together:
    // /vemo/uppic/ with pic, /vemo/jlpic/ with lpic.
    return {{{"fpath", "/vemo/uppic/"},
             {"user_id", std::to_string(member)},
             {"d_path", "pic"},
             {"urll", "/vemo/admin_denglu/ls_list.asp"},
             {"Submit", "上 传"}},
            std::move(file)};
  }

  // Changes a field that is already there; an unknown name is silently ignored and adds nothing.
  static void set_field(Upload& upload, const std::string& name, const std::string& value) {
    for (auto& field : upload.fields) {
      if (field.first == name) field.second = value;
    }
  }

  std::unique_ptr<LoopbackServer> server;
};

constexpr const char* receiver = "/vemo/admin_denglu/uploadfile.asp?action=fzdl";

// Sends a photo and then a picture of the other kind for the same member, and follows each from
// the answer to the row to the file on disk.
TEST_P(UploadReceiversTest, AMemberPictureIsStoredUnderADrawnNameOfItsKindAndTheOldOneGoes) {
  put_file("/vemo/uppic/old.jpg");
  const std::int32_t member = add_member("/vemo/uppic/old.jpg", "");
  Visitor boss = staff();

  const auto photo = post(boss, receiver, photo_form(member, jpeg));
  EXPECT_EQ(photo.result_int(), 302) << text_of_gbk(photo);
  // The form's return address has no id, so the receiver adds one. The second upload below brings
  // its id along and must get the address back unchanged.
  EXPECT_EQ(header(photo, http::field::location), "/vemo/admin_denglu/ls_list.asp?id=" + std::to_string(member))
      << "the record of the member, not the page's not-found alert";
  const std::string pic = text_of(stored(member, "pic"));
  EXPECT_TRUE(pic.starts_with("/vemo/uppic/") && pic.ends_with(".jpg")) << pic;
  EXPECT_NE(pic, "/vemo/uppic/photo.jpg") << "the browser's file name is never used";
  EXPECT_EQ(file_bytes(file_at(pic)), jpeg);
  EXPECT_FALSE(fs::exists(file_at("/vemo/uppic/old.jpg"))) << "the replaced photo is deleted";

  // A PNG sent under a .gif name is stored as the PNG it is.
  Upload second = photo_form(member, png);
  second.file_name = "pic.gif";
  // Folder and kind change together, as a mismatch of the two is refused.
  set_field(second, "fpath", "/vemo/jlpic/");
  set_field(second, "d_path", "lpic");
  set_field(second, "urll", "/vemo/admin_denglu/ls_list.asp?id=" + std::to_string(member));
  const auto second_answer = post(boss, receiver, second);
  EXPECT_EQ(header(second_answer, http::field::location), "/vemo/admin_denglu/ls_list.asp?id=" + std::to_string(member));
  const std::string jl = text_of(stored(member, "jl"));
  EXPECT_TRUE(jl.starts_with("/vemo/jlpic/") && jl.ends_with(".png")) << jl;
  // The .png ending comes from the content, as both the file name and the declared type said
  // otherwise.
  EXPECT_EQ(file_bytes(file_at(jl)), png);
  EXPECT_EQ(text_of(stored(member, "pic")), pic) << "the photo stays";
}

// The column may hold several addresses joined by "|". Of the three here just the last lies in the
// photo folder, so the upload may delete that file and must leave the other two, though the row no
// longer names them.
TEST_P(UploadReceiversTest, TheReplacedPictureIsDeletedOnlyInsideItsOwnFolder) {
  for (const char* address : {"/vemo/images/no.jpg", "/vemo/jlpic/other.jpg", "/vemo/uppic/mine.jpg"}) put_file(address);
  const std::int32_t member = add_member("/vemo/images/no.jpg|/vemo/jlpic/other.jpg|/vemo/uppic/mine.jpg", "");
  Visitor boss = staff();
  EXPECT_EQ(post(boss, receiver, photo_form(member, gif)).result_int(), 302);

  EXPECT_TRUE(text_of(stored(member, "pic")).ends_with(".gif"));
  EXPECT_TRUE(fs::exists(file_at("/vemo/images/no.jpg"))) << "the shared placeholder";
  EXPECT_TRUE(fs::exists(file_at("/vemo/jlpic/other.jpg"))) << "not the photo folder";
  EXPECT_FALSE(fs::exists(file_at("/vemo/uppic/mine.jpg")));
}

// Each case spoils one thing in a form that would otherwise be accepted, so a refusal can have no
// second cause. The message is compared as well, which shows that the intended check refused it.
TEST_P(UploadReceiversTest, TheMemberReceiverRefusesWithoutStoringOrChanging) {
  put_file("/vemo/uppic/old.jpg");
  const std::int32_t member = add_member("/vemo/uppic/old.jpg", "");
  // Starts as a true JPEG and is 22 bytes over the cap, so its size is the fault and not its kind.
  const std::string big = jpeg + std::string(upload_cap, 'x');
  struct Case {
    const char* name;
    std::function<void(Upload&)> change;
    const char* says;  // "" for the host's own refusals
    test_support::Headers headers = {};
  };
  const std::vector<Case> cases = {
      {"a script renamed .jpg", [](Upload& u) { u.file = script_as_jpg; }, "上传失败：只能上传 JPG、GIF 或 PNG 图片"},
      {"a file past the cap", [&](Upload& u) { u.file = big; }, "上传失败：文件太大，图片不能超过4K"},
      {"no file chosen", [](Upload& u) { u.file.clear(); }, "上传失败：请选择要上传的图片文件"},
      {"a folder that climbs out", [](Upload& u) { set_field(u, "fpath", "/vemo/../"); }, "上传失败：图片目录不对"},
      {"the kind of the other folder", [](Upload& u) { set_field(u, "d_path", "lpic"); }, "上传失败：图片类别与目录不符"},
      {"a kind of no folder", [](Upload& u) { set_field(u, "d_path", "jl"); }, "上传失败：图片类别与目录不符"},
      {"no such member", [](Upload& u) { set_field(u, "user_id", "999999"); }, "上传失败：会员不存在"},
      {"a member id that is no number", [](Upload& u) { set_field(u, "user_id", "1 or 1=1"); }, "上传失败：会员不存在"},
      {"a way back to another site", [](Upload& u) { set_field(u, "urll", "http://evil/"); }, "上传失败：返回地址不是本站的页面"},
      {"a way back without scheme", [](Upload& u) { set_field(u, "urll", "//evil"); }, "上传失败：返回地址不是本站的页面"},
      {"a way back through a backslash", [](Upload& u) { set_field(u, "urll", "/\\evil"); }, "上传失败：返回地址不是本站的页面"},
      {"a post from another site", [](Upload&) {}, "", {{"Origin", "http://evil.example"}}},
  };
  Visitor boss = staff();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so one change does not carry over into the next.
    Upload upload = photo_form(member, jpeg);
    c.change(upload);
    const auto answer = post(boss, receiver, upload, c.headers);
    // The receiver's own refusals are pages with status 200 and the reason in a paragraph. The
    // post from another origin is turned down with a bare 403 check, as no text is expected for
    // it.
    if (*c.says != '\0') {
      EXPECT_EQ(answer.result_int(), 200);
      EXPECT_EQ(header(answer, http::field::content_type), "text/html; charset=gb2312");
      EXPECT_NE(text_of_gbk(answer).find(std::string("<p>") + c.says + "</p>"), std::string::npos) << text_of_gbk(answer);
    } else {
      EXPECT_EQ(answer.result_int(), 403);
    }
    // Checked after every case, so the trace names the one that stored or deleted something.
    EXPECT_EQ(text_of(stored(member, "pic")), "/vemo/uppic/old.jpg");
    EXPECT_EQ(files_in("/vemo/uppic/"), std::set<std::string>{"old.jpg"});
    EXPECT_TRUE(files_in("/vemo/jlpic/").empty());
  }

  Visitor stranger(server->port());
  const auto signed_out = post(stranger, receiver, photo_form(member, jpeg));
  EXPECT_EQ(signed_out.result_int(), 302);
  EXPECT_TRUE(header(signed_out, http::field::location).starts_with("/vemo/admin_denglu/login.asp?return="));
  Visitor agent1 = agent();
  // A successful upload answers 302 too, so the status alone proves little; the unchanged row and
  // folder below show that nothing was stored.
  EXPECT_EQ(post(agent1, receiver, photo_form(member, jpeg)).result_int(), 302) << "an agent is no staff member";
  EXPECT_EQ(text_of(stored(member, "pic")), "/vemo/uppic/old.jpg");
  EXPECT_EQ(files_in("/vemo/uppic/"), std::set<std::string>{"old.jpg"});
}

// Several uploads for one member at once: one photo stays, the one the row
// names, and no replaced file stays behind unnamed.
TEST_P(UploadReceiversTest, UploadsAtOnceLeaveOnlyThePictureTheRowNames) {
  // Starts without a picture, so whatever is found at the end came from these uploads.
  const std::int32_t member = add_member("", "");
  Visitor boss = staff();
  std::vector<std::thread> uploads;
  for (int i = 0; i < 8; ++i) {
    // Each thread works on its own copy of the signed-in visitor, so the threads share the session
    // but no client object. Eight threads with three rounds make 24 uploads, each of which must
    // succeed.
    uploads.emplace_back([&, copy = boss]() mutable {
      for (int round = 0; round < 3; ++round) EXPECT_EQ(post(copy, receiver, photo_form(member, jpeg)).result_int(), 302);
    });
  }
  for (auto& upload : uploads) upload.join();

  const std::string pic = text_of(stored(member, "pic"));
  // Comparing the whole set catches both faults: a replaced file left behind, and a row naming a
  // file that another upload has deleted.
  EXPECT_EQ(files_in("/vemo/uppic/"), std::set<std::string>{pic.substr(std::string("/vemo/uppic/").size())});
}

constexpr const char* frame_address = "/vemo/fzdl/upload_1.asp";

// The complete page, compared character by character, so a change to the frame's markup must be
// made here as well. The note stands inside the form, after the button, and is empty on a first
// visit.
std::string frame_page(const std::string& note) {
  return "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
         "<title>上传图片</title>\r\n<style>body,form{margin:0;font-size:12px}</style>\r\n</head>\r\n<body>\r\n"
         "<form method=\"post\" enctype=\"multipart/form-data\" action=\"upload_1.asp\">"
         "<input type=\"file\" name=\"file\" size=\"20\" accept=\"image/jpeg,image/gif,image/png\"> "
         "<input type=\"submit\" name=\"Submit\" value=\"上 传\"> " +
         note + "</form>\r\n</body>\r\n</html>\r\n";
}

// Uploads come before the product exists, so the pictures wait until a save takes them. Two are
// sent and two products saved: the first must get both, the second none.
TEST_P(UploadReceiversTest, TheFrameStoresEachPictureForTheProductTheStaffSaveNext) {
  Visitor boss = staff();
  const auto empty_frame = boss.get(frame_address);
  EXPECT_EQ(empty_frame.result_int(), 200);
  EXPECT_EQ(text_of_gbk(empty_frame), frame_page(""));

  EXPECT_EQ(text_of_gbk(post(boss, frame_address, {{}, jpeg})), frame_page("上传成功，共 1 张图片，可继续上传"));
  // The name says .png but the bytes are a GIF; the ending checked further down follows the bytes.
  EXPECT_EQ(text_of_gbk(post(boss, frame_address, {{}, gif, "b.png"})), frame_page("上传成功，共 2 张图片，可继续上传"));
  boss.post("/vemo/admin_denglu/admin_addproduct.asp?action=add", "product_name=P1");
  boss.post("/vemo/admin_denglu/admin_addproduct.asp?action=add", "product_name=P2");

  // The column holds bare file names in upload order, joined by "|", in the form "x.jpg|y.gif".
  // The folder is not part of it and is put in front to find the files.
  const std::string names = text_of(db().scalar("SELECT pic FROM j_product WHERE product_name = 'P1'"));
  const auto bar = names.find('|');
  ASSERT_NE(bar, std::string::npos) << names;
  EXPECT_TRUE(names.substr(0, bar).ends_with(".jpg")) << names;
  EXPECT_TRUE(names.substr(bar + 1).ends_with(".gif")) << names;
  EXPECT_EQ(file_bytes(file_at("/vemo/shop/pic/" + names.substr(0, bar))), jpeg);
  EXPECT_EQ(file_bytes(file_at("/vemo/shop/pic/" + names.substr(bar + 1))), gif);
  EXPECT_EQ(db().scalar("SELECT pic FROM j_product WHERE product_name = 'P2'"), Variant("")) << "a save takes them";
}

// The refusals run first and the accepted upload last, so that anything a refusal left behind
// would show in the folder, in a saved product or in the count.
TEST_P(UploadReceiversTest, TheFrameServesAnAgentAndRefusesWhatItMayNotStore) {
  Visitor agent1 = agent();
  const struct {
    const char* name;
    // The field list is empty, as the frame's form sends no member, folder or return address.
    Upload upload;
    const char* says;
  } refusals[] = {
      {"a script renamed .jpg", {{}, script_as_jpg}, "上传失败：只能上传 JPG、GIF 或 PNG 图片"},
      {"a file past the cap", {{}, png + std::string(upload_cap, 'x')}, "上传失败：文件太大，图片不能超过4K"},
      {"no file chosen", {{}, ""}, "上传失败：请选择要上传的图片文件"},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    // A refusal is shown in the frame itself, in red where the success note would stand, with the
    // form still there for another try.
    EXPECT_EQ(text_of_gbk(post(agent1, frame_address, refusal.upload)),
              frame_page(std::string("<span style=\"color:red\">") + refusal.says + "</span>"));
  }
  EXPECT_EQ(post(agent1, frame_address, {{}, jpeg}, {{"Origin", "http://evil.example"}}).result_int(), 403);
  Visitor stranger(server->port());
  const auto signed_out = post(stranger, frame_address, {{}, jpeg});
  EXPECT_EQ(signed_out.result_int(), 302);
  // The frame sends signed-out visitors to the agents' sign-in page, unlike the member receiver,
  // which sends them to the staff one.
  EXPECT_EQ(header(signed_out, http::field::location), "/vemo/fzdl/inddl.asp?id=0");
  EXPECT_EQ(stranger.get(frame_address).result_int(), 302);
  EXPECT_TRUE(files_in("/vemo/shop/pic/").empty());

  // Saving a product now shows that no refused picture is waiting in the session: its column must
  // be empty.
  agent1.post("/vemo/fzdl/addproduct.asp?action=add", "product_name=Empty");
  EXPECT_EQ(db().scalar("SELECT pic FROM j_product WHERE product_name = 'Empty'"), Variant(""));
  // The count starts at 1, so the refused attempts were not counted.
  EXPECT_EQ(text_of_gbk(post(agent1, frame_address, {{}, png})), frame_page("上传成功，共 1 张图片，可继续上传"));
  agent1.post("/vemo/fzdl/addproduct.asp?action=add", "product_name=Mine");
  const std::string name = text_of(db().scalar("SELECT pic FROM j_product WHERE product_name = 'Mine'"));
  // One upload gives one name without a bar, and it is the sole file in the folder after all the
  // attempts above.
  EXPECT_EQ(files_in("/vemo/shop/pic/"), std::set<std::string>{name});
  EXPECT_TRUE(name.ends_with(".png")) << name;
}

LANTEVA_ON_BOTH_ENGINES(UploadReceiversTest);

}  // namespace
}  // namespace lanteva
