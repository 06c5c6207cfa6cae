// The text fields of a multipart/form-data body, as the pages read them
// through Request.Form. File parts belong to the upload pages and are
// skipped here.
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

}  // namespace lanteva::server
