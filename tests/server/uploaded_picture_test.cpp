// The kind of an uploaded picture is read from its first bytes alone.
#include "server/uploaded_picture.h"

#include <gtest/gtest.h>

namespace lanteva::server {
namespace {

TEST(UploadedPictureTest, TheKindComesFromTheFirstBytes) {
  const struct {
    std::string bytes;
    std::optional<std::string_view> extension;
  } cases[] = {
      {std::string("\xFF\xD8\xFF\xDB", 4), ".jpg"},
      {"GIF87a\x01", ".gif"},
      {"GIF89a\x01", ".gif"},
      {std::string("\x89PNG\r\n\x1A\n\0", 9), ".png"},
      {std::string("\x89PNG\r\n", 6), std::nullopt},  // cut short
      {"GIF88a", std::nullopt},
      {std::string("\xFF\xD8", 2), std::nullopt},
      {"BM\x36\x00", std::nullopt},  // BMP: not accepted
      {"<script>alert(1)</script>", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(picture_extension(c.bytes), c.extension);
  }
}

}  // namespace
}  // namespace lanteva::server
