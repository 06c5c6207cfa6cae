// The pages of a run's chain: each ends with a timed script or a refresh
// that asks for the next step, so the browser carries the run on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lanteva::collection {

// The start time D of a run: seconds after midnight with their fraction,
// now, as the text of a single ("36005.25"). The chain's
// addresses carry D as the request gave it, percent-encoded.
std::string time_of_day_now();

// The script that opens address (the code's own, made safe for a script
// string) after delay_ms, by the named function.
std::string timed_visit(std::string_view function, std::string_view address, long delay_ms);

// "?action=savenew&ItemID=N[&d=D]" requested a second later.
std::string next_item_script(std::int16_t item_id, const std::string* start);
// The run is over: the item list with the banner a second later.
std::string finish_refresh(std::int32_t page, std::string_view start);

struct Progress {
  std::string item_name;
  long count = 0;       // addresses in the item's list
  long page = 0;        // 0-based index of this request's article
  std::string collected;  // the session's count before this article
  std::string start;    // D
};
std::string progress_page(const Progress& progress);

// The item is done: the next item a second later.
std::string item_done_refresh(long page, std::string_view start);
// The next article after the item's pause.
std::string next_article_script(std::int16_t item_id, std::string_view item_name, long page, std::string_view start,
                                long pause_ms);

}  // namespace lanteva::collection
