// The receiver of the member picture form (the teacher record page's
// upfilepic): fields file, fpath, user_id, d_path and urll.
#include "frame/html.h"
#include "frame/ids.h"
#include "members/member_pictures.h"
#include "platform/vb_text.h"
#include "server/sign_in_form.h"
#include "server/upload_receivers.h"
#include "server/uploaded_picture.h"

namespace lanteva::server {

namespace {

struct MemberUpload {
  std::string folder;  // fpath
  std::string member;  // user_id
  std::string kind;    // d_path
  std::string return_to;  // urll
};

MemberUpload read_member_upload(const host::Request& request) {
  return {Trim(text_of(request.Form("fpath"))), Trim(text_of(request.Form("user_id"))),
          Trim(text_of(request.Form("d_path"))), Trim(text_of(request.Form("urll")))};
}

// A path of this site and nothing a browser could read as another host.
bool is_page_of_this_site(std::string_view address) {
  return is_local_return_address(address) && address.find("//") == std::string_view::npos &&
         address.find('\\') == std::string_view::npos;
}

void refuse(Visit& visit, std::string_view reason) {
  frame::Html body;
  body.raw("<p>").text(reason).raw("</p>\r\n<p><a href=\"javascript:history.back()\">返回</a></p>\r\n");
  write_upload_page(visit.response(), "", body.str());
}

// The form names its page without the query (the server variable URL), and
// the record pages show the member of the key id: without it the way back
// would land on the page's "member deleted" alert.
std::string way_back(const MemberUpload& upload, std::int32_t member) {
  if (upload.return_to.find('?') != std::string::npos) return upload.return_to;
  return upload.return_to + "?id=" + std::to_string(member);
}

bool is_picture_folder(std::string_view folder) {
  return folder == members::folder_of(members::PictureSlot::photo) ||
         folder == members::folder_of(members::PictureSlot::second_picture);
}

}  // namespace

void receive_member_picture(Visit& visit, const HttpRequest& request, std::size_t max_upload_bytes) {
  const MemberUpload upload = read_member_upload(visit.request());
  if (!is_page_of_this_site(upload.return_to)) return refuse(visit, "上传失败：返回地址不是本站的页面");
  if (!is_picture_folder(upload.folder)) return refuse(visit, "上传失败：图片目录不对");
  const auto slot = members::slot_of_upload(upload.folder, upload.kind);
  if (!slot) return refuse(visit, "上传失败：图片类别与目录不符");
  const auto member = frame::parse_id(upload.member);
  auto database = visit.database();
  if (!member || database->query("SELECT j_id FROM j_user WHERE j_id = ?", {Variant(*member)}).eof()) {
    return refuse(visit, "上传失败：会员不存在");
  }
  const UploadedPicture picture = read_uploaded_picture(request, max_upload_bytes);
  if (!picture.refusal.empty()) return refuse(visit, picture.refusal);

  const host::ServerUtility& server = *visit.context()->server;
  const auto name = store_picture(server, upload.folder, picture);
  if (!name) return refuse(visit, not_stored);
  if (!members::replace_picture(*database, server, *member, *slot, upload.folder + *name)) {
    // The member was deleted meanwhile: the file would belong to nobody.
    std::error_code ignored;
    std::filesystem::remove(server.MapPath(upload.folder + *name), ignored);
    return refuse(visit, "上传失败：会员不存在");
  }
  visit.response().Redirect(way_back(upload, *member));
}

}  // namespace lanteva::server
