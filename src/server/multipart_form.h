// The parts of a multipart/form-data body: the text fields, as the pages
// read them through Request.Form, and the file parts, which only the
// upload receivers read.
#pragma once

#include "platform/host/request.h"

#include <optional>
#include <string>
#include <string_view>

namespace lanteva::server {

// The boundary of a "multipart/form-data; boundary=..." content type;
// nothing for any other type.
std::optional<std::string> multipart_boundary(std::string_view content_type);

// Adds each text part's name and value (GBK-decoded) to fields. A body
// that ends early keeps the parts read before it.
void parse_multipart_fields(std::string_view body, std::string_view boundary, host::ValueCollection& fields);

// The bytes of the first file part named field (case ignored), a view into
// body; nothing when the body holds none. The file name the browser sent
// is not read.
std::optional<std::string_view> multipart_file(std::string_view body, std::string_view boundary,
                                               std::string_view field);

}  // namespace lanteva::server
