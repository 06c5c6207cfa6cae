// The GBK codec at the site's edges: any bytes decode, and what they decode
// to encodes again without fault.
#include "frame/md5.h"
#include "platform/gbk.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = lanteva::decode_gbk(bytes);
  (void)lanteva::encode_gbk(text);
  (void)lanteva::percent_encode_gbk(text);
  (void)lanteva::percent_decode_gbk(bytes);
  (void)lanteva::frame::md5_digest(text);
  return 0;
}
