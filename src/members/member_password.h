// A new password set by the head office on a member's record page.
#pragma once

#include "platform/db/database.h"
#include "platform/variant.h"

#include <string>
#include <string_view>

namespace lanteva::members {

// Stores the MD5 of the trimmed password for the member the request names
// and answers the script the record pages reply with: the success alert
// moving to record_page + "?id=N", or, when the password is blank or no
// member has that id, only the move to record_page + "?id=" + the id as
// sent, which then tells the member is gone.
std::string set_password(db::Database& database, std::string_view record_page, const Variant& member,
                         const Variant& password);

// "<script language=javascript>location.href='T'</script>", no alert.
std::string move_to(std::string_view target);

// record_page + "?id=" + the id as sent, GBK percent-encoded.
std::string record_address(std::string_view record_page, const Variant& member);

}  // namespace lanteva::members
