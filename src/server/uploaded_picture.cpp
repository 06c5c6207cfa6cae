/*
 * Takes a picture from a multipart request in two steps: reading checks presence, size and leading
 * bytes, and storing writes the accepted bytes under a random name. The extension found from the
 * bytes travels in UploadedPicture to the second step, where it ends the file name. Storing does
 * not look at the refusal text, so callers must check that it is empty first.
 */
#include "server/uploaded_picture.h"

#include "platform/files/files.h"
#include "platform/random.h"
#include "server/multipart_form.h"

#include <array>

namespace lanteva::server {

namespace {

struct Signature {
  std::string_view first_bytes;
  std::string_view extension;
};

constexpr std::array<Signature, 4> signatures = {{
    {"\xFF\xD8\xFF", ".jpg"},
    {"GIF87a", ".gif"},
    {"GIF89a", ".gif"},
    {"\x89PNG\r\n\x1A\n", ".png"},
}};

// Whole kilobytes, rounded down: 1048576 gives "1024K", 1536 gives "1K", and 500 is told in bytes.
std::string size_text(std::size_t bytes) {
  return bytes >= 1024 ? std::to_string(bytes / 1024) + "K" : std::to_string(bytes) + " 字节";
}

// Sixteen hex digits: a name no visitor chooses or can guess to overwrite.
std::string drawn_name(std::string_view extension) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string name;
  for (int i = 0; i < 4; ++i) {
    const int part = random_between(0, 0xffff);
    // Takes the highest four bits first and keeps leading zeros, so 0x0a3f adds "0a3f" and the
    // name length never varies.
    for (int shift = 12; shift >= 0; shift -= 4) name += digits[(part >> shift) & 0xf];
  }
  return name + std::string(extension);
}

UploadedPicture refused(std::string reason) { return {std::move(reason), {}, {}}; }

}  // namespace

std::optional<std::string_view> picture_extension(std::string_view bytes) {
  for (const Signature& signature : signatures) {
    if (bytes.starts_with(signature.first_bytes)) return signature.extension;
  }
  return std::nullopt;
}

// The result holds views and owns no file bytes, so the request must outlive it. A request that is
// not multipart gets the same refusal as a missing file, and a file of exactly max_bytes still
// passes.
UploadedPicture read_uploaded_picture(const HttpRequest& request, std::size_t max_bytes) {
  std::optional<std::string_view> file;
  if (auto boundary = multipart_boundary(view_of(request[http::field::content_type]))) {
    file = multipart_file(request.body(), *boundary, "file");
  }
  if (!file || file->empty()) return refused("上传失败：请选择要上传的图片文件");
  if (file->size() > max_bytes) return refused("上传失败：文件太大，图片不能超过" + size_text(max_bytes));
  const auto extension = picture_extension(*file);
  if (!extension) return refused("上传失败：只能上传 JPG、GIF 或 PNG 图片");
  return {"", *file, *extension};
}

std::optional<std::string> store_picture(const host::ServerUtility& server, std::string_view folder,
                                         const UploadedPicture& picture) {
  try {
    const std::filesystem::path mapped = server.MapPath(folder);
    if (!files::create_folders_within(server.site_root(), mapped)) return std::nullopt;
    // A drawn name already taken is drawn again; the file is never shared.
    for (int draw = 0; draw < 16; ++draw) {
      std::string name = drawn_name(picture.extension);
      // Exclusive creation tests the name and claims it in one step, so two uploads drawing the
      // same name cannot overwrite each other.
      switch (files::create_exclusive(mapped / name, picture.bytes)) {
        case files::CreateResult::created: return name;
        case files::CreateResult::exists: continue;
        case files::CreateResult::failed: return std::nullopt;
      }
    }
  } catch (const std::exception&) {
    // A folder the file system refuses stores nothing, as a failed write.
  }
  // Reached after an exception or sixteen taken names.
  return std::nullopt;
}

}  // namespace lanteva::server
