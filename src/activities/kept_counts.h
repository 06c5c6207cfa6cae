// The totals of the activity lists, kept by the database: every row of
// the reviewed tables and of the guestbook.
#pragma once

#include "platform/db/kept_count.h"

namespace lanteva::activities {

inline const db::KeptCount offers_count{"offers", "j_xiaoban", {}, {}};
inline const db::KeptCount consultations_count{"consultations", "j_zx", {}, {}};
inline const db::KeptCount replies_count{"replies", "j_zxh", {}, {}};
inline const db::KeptCount guestbook_count{"guestbook_messages", "j_liuyan", {}, {}};

}  // namespace lanteva::activities
