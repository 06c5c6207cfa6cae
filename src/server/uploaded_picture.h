// A picture as the upload receivers take it: its kind read from its first
// bytes, never from the name the browser sent, and stored under a name the
// server draws, in a file nobody else can have made.
#pragma once

#include "platform/host/server_utility.h"
#include "server/http_exchange.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva::server {

// ".jpg", ".gif" or ".png" as the bytes begin; nothing for any other kind.
std::optional<std::string_view> picture_extension(std::string_view bytes);

struct UploadedPicture {
  std::string refusal;  // the answer's text when the file may not be stored; "" otherwise
  std::string_view bytes;
  std::string_view extension;
};

// The file of the field "file" of a multipart request: refused when there
// is none (or it is empty), it is larger than max_bytes, or it is no JPEG,
// GIF or PNG picture.
UploadedPicture read_uploaded_picture(const HttpRequest& request, std::size_t max_bytes);

// Stores the picture in the site folder `folder` ("/vemo/shop/pic/"),
// making the folder when missing. The new file's name, or nothing when it
// could not be written (then no file is left behind).
std::optional<std::string> store_picture(const host::ServerUtility& server, std::string_view folder,
                                         const UploadedPicture& picture);

inline constexpr std::string_view not_stored = "上传失败：服务器无法保存图片，请稍后再试";

}  // namespace lanteva::server
