// Marker cutting and link resolution on arbitrary bytes: the input is a
// text, a start code and an end code (or a page address and a link),
// separated by NUL bytes. Besides not crashing, what a cut gives must be
// part of the text it was cut from.
#include "collection/allowed_extensions.h"
#include "collection/link_resolution.h"
#include "collection/marker_cutting.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

std::string_view next_piece(std::string_view& input) {
  const auto nul = input.find('\0');
  const std::string_view piece = input.substr(0, nul);
  input = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  return piece;
}

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lanteva::collection;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view text = next_piece(input);
  const std::string_view start = next_piece(input);
  const std::string_view end = next_piece(input);

  require(text.find(cut_fixed(text, start, end)) != std::string_view::npos);
  const std::string block = cut_fixate(text, start, end);
  require(block.empty() || text.find(block) != std::string_view::npos);
  find_match(text, start, end);
  check_match(text, start, end);
  get_array(text, start, end, false, true);
  replaced_trim(text);
  check_html(text);

  format_remote_url(start, end);
  resolve_reference(start, end);
  format_url(text);
  format_content_url(text, start, extension_tokens(end));
  return 0;
}
