// The picture frame of the product entry pages ("../fzdl/upload_1.asp"),
// 25 pixels high: one line with the form and what became of the last
// upload. The entry pages store the session value "pic" with the product.
#include "frame/html.h"
#include "platform/vb_text.h"
#include "server/upload_receivers.h"
#include "shop/product_deletion.h"
#include "server/uploaded_picture.h"

namespace lanteva::server {

namespace {

constexpr std::string_view frame_style = "<style>body,form{margin:0;font-size:12px}</style>\r\n";

void write_frame(Visit& visit, std::string_view note_markup) {
  frame::Html body;
  body.raw("<form method=\"post\" enctype=\"multipart/form-data\" action=\"upload_1.asp\">")
      .raw("<input type=\"file\" name=\"file\" size=\"20\" accept=\"image/jpeg,image/gif,image/png\"> ")
      .raw("<input type=\"submit\" name=\"Submit\" value=\"上 传\"> ")
      .raw(note_markup)
      .raw("</form>\r\n");
  write_upload_page(visit.response(), frame_style, body.str());
}

// The names stored so far in this session, the new one last.
std::string with_name_added(const std::string& names, const std::string& name) {
  return names.empty() ? name : names + "|" + name;
}

}  // namespace

void serve_product_picture_frame(Visit& visit, const HttpRequest& request, std::size_t max_upload_bytes) {
  if (request.method() != http::verb::post) return write_frame(visit, "");

  const UploadedPicture picture = read_uploaded_picture(request, max_upload_bytes);
  const auto name = picture.refusal.empty() ? store_picture(*visit.context()->server, shop::picture_folder, picture)
                                            : std::nullopt;
  if (!name) {
    frame::Html note;
    note.raw("<span style=\"color:red\">").text(picture.refusal.empty() ? not_stored : picture.refusal).raw("</span>");
    return write_frame(visit, note.str());
  }
  host::SessionState& session = visit.session();
  const std::string names = with_name_added(text_of(session.get("pic")), *name);
  session.set("pic", Variant(names));
  const auto count = Split(names, "|").size();
  write_frame(visit, "上传成功，共 " + std::to_string(count) + " 张图片，可继续上传");
}

}  // namespace lanteva::server
