/*
 * Matches an address to one of two fixed upload pages, each carrying its gate and the function
 * that serves it, and writes the GB2312 page shell around their answers.
 */
#include "server/upload_receivers.h"

#include "frame/html.h"
#include "platform/host/key_compare.h"

#include <array>

namespace lanteva::server {

const UploadPage* find_upload_page(std::string_view path) {
  static constexpr std::array<UploadPage, 2> pages = {{
      {"/vemo/admin_denglu/uploadfile.asp", Access::staff, false, receive_member_picture},
      {"/vemo/fzdl/upload_1.asp", Access::agent, true, serve_product_picture_frame},
  }};
  // The array is static, so the pointer handed out stays valid for the whole run.
  for (const auto& page : pages) {
    if (host::same_key(page.address, path)) return &page;
  }
  return nullptr;
}

// Both markup arguments go out unescaped; the caller must escape any outside text in them first.
void write_upload_page(host::Response& response, std::string_view head_markup, std::string_view body_markup) {
  frame::Html(response)
      .raw("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
           "<title>上传图片</title>\r\n")
      .raw(head_markup)
      .raw("</head>\r\n<body>\r\n")
      .raw(body_markup)
      .raw("</body>\r\n</html>\r\n");
}

}  // namespace lanteva::server
