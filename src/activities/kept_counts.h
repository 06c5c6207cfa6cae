// The totals of the review lists, kept by the database: every row of
// the reviewed tables.
#pragma once

#include "platform/db/kept_count.h"

namespace lanteva::activities {

inline const db::KeptCount offers_count{"offers", "j_xiaoban", {}, {}};
inline const db::KeptCount consultations_count{"consultations", "j_zx", {}, {}};
inline const db::KeptCount replies_count{"replies", "j_zxh", {}, {}};

}  // namespace lanteva::activities
