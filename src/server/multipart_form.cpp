/*
 * Walks a multipart body from delimiter to delimiter and hands each part to a callback, which
 * decides whether the walk goes on. The two readers divide the parts by one test, whether the
 * disposition line carries a filename: parts without one become form fields, parts with one are
 * left to multipart_file. Contents stay views into the body until a field is decoded, so the body
 * must outlive the view multipart_file returns.
 */
#include "server/multipart_form.h"

#include "platform/gbk.h"
#include "platform/host/key_compare.h"
#include "server/header_parameters.h"

namespace lanteva::server {

namespace {

struct Part {
  std::optional<std::string> name;
  bool is_file = false;
  std::string_view content;
};

// Calls visit(part) for each whole part, in order; stops at a body that
// ends early or when visit returns false.
template <class Visit>
void for_each_part(std::string_view body, std::string_view boundary, Visit visit) {
  const std::string delimiter = "--" + std::string(boundary);
  // The line break before a delimiter belongs to the delimiter, so "abc\r\n--X" gives the content
  // "abc".
  const std::string next_delimiter = "\r\n" + delimiter;
  auto position = body.find(delimiter);
  if (position == std::string_view::npos) return;
  position += delimiter.size();

  while (body.substr(position, 2) != "--") {
    auto head_start = body.find("\r\n", position);
    // Searched from the same place as head_start: in a part without header lines both finds give
    // the same position.
    auto head_end = body.find("\r\n\r\n", position);
    if (head_start == std::string_view::npos || head_end == std::string_view::npos) return;
    auto content_start = head_end + 4;
    auto content_end = body.find(next_delimiter, content_start);
    if (content_end == std::string_view::npos) return;

    Part part;
    part.content = body.substr(content_start, content_end - content_start);
    // With equal positions the length would be 0 - 2, which wraps around in unsigned arithmetic,
    // hence the separate empty head.
    auto head = head_end == head_start ? std::string_view() : body.substr(head_start + 2, head_end - head_start - 2);
    while (!head.empty()) {
      auto line_end = head.find("\r\n");
      auto line = head.substr(0, line_end);
      head = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 2);
      if (!starts_with_nocase(line, "content-disposition:")) continue;
      auto value = line.substr(line.find(':') + 1);
      part.name = header_parameter(value, "name");
      // Only the presence of a filename counts here, not its value.
      part.is_file = header_parameter(value, "filename").has_value();
    }
    if (!visit(part)) return;
    position = content_end + next_delimiter.size();
  }
}

}  // namespace

std::optional<std::string> multipart_boundary(std::string_view content_type) {
  if (header_main_value(content_type) != "multipart/form-data") return std::nullopt;
  auto boundary = header_parameter(content_type, "boundary");
  if (!boundary || boundary->empty()) return std::nullopt;
  return boundary;
}

void parse_multipart_fields(std::string_view body, std::string_view boundary, host::ValueCollection& fields) {
  for_each_part(body, boundary, [&](const Part& part) {
    if (part.name && !part.is_file) fields.add(decode_gbk(*part.name), decode_gbk(part.content));
    return true;
  });
}

std::optional<std::string_view> multipart_file(std::string_view body, std::string_view boundary,
                                               std::string_view field) {
  std::optional<std::string_view> found;
  for_each_part(body, boundary, [&](const Part& part) {
    if (part.is_file && part.name && host::same_key(decode_gbk(*part.name), field)) found = part.content;
    // Stops at the first match, so a later file part of the same name is not looked at.
    return !found;
  });
  return found;
}

}  // namespace lanteva::server
