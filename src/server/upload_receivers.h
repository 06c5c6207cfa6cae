// The two upload receivers, pages of the site outside the component that
// the host serves itself: the member picture form's receiver (staff) and
// the product picture frame of the two product entry pages (staff or
// agent). Each stores nothing and changes nothing when it refuses.
#pragma once

#include "frame/registry.h"
#include "platform/host/response.h"
#include "server/visit.h"

#include <cstddef>
#include <string_view>

namespace lanteva::server {

struct UploadPage {
  std::string_view address;
  Access access;   // its folder's gate
  bool staff_too;  // a signed-in staff member passes the agent gate as well
  void (*serve)(Visit& visit, const HttpRequest& request, std::size_t max_upload_bytes);
};

// nullptr when the address is none of them (case ignored).
const UploadPage* find_upload_page(std::string_view path);

// Stores the file under fpath, points the member's pic or jl at it and goes
// back to urll (with the member's id when urll carries no query).
void receive_member_picture(Visit& visit, const HttpRequest& request, std::size_t max_upload_bytes);
// The small upload form; a post stores the file in the shop's folder and
// adds its name to the session value "pic".
void serve_product_picture_frame(Visit& visit, const HttpRequest& request, std::size_t max_upload_bytes);

// A short GB2312 page around body_markup, for the form or frame it answers.
void write_upload_page(host::Response& response, std::string_view head_markup, std::string_view body_markup);

}  // namespace lanteva::server
