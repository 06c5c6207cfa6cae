#include "server/byte_range.h"

#include <gtest/gtest.h>

namespace lanteva::server {
namespace {

TEST(ByteRangeTest, OneRangeIsReadWithinTheFileAndAnythingElseAsksForTheWhole) {
  using Kind = RangeAsked::Kind;
  struct Case {
    const char* header;
    std::uint64_t size;
    Kind kind;
    std::uint64_t first, last;
  };
  for (const Case& c : {
           Case{"bytes=0-3", 10, Kind::part, 0, 3},
           Case{"bytes=2-", 10, Kind::part, 2, 9},
           Case{"bytes=-4", 10, Kind::part, 6, 9},
           Case{"bytes=-40", 10, Kind::part, 0, 9},       // more than the file: all of it
           Case{"bytes=5-99", 10, Kind::part, 5, 9},      // an end past the file is cut to it
           Case{"Bytes= 9-9 ", 10, Kind::part, 9, 9},
           Case{"bytes=10-", 10, Kind::unsatisfiable, 0, 0},
           Case{"bytes=10-20", 10, Kind::unsatisfiable, 0, 0},
           Case{"bytes=-0", 10, Kind::unsatisfiable, 0, 0},
           Case{"bytes=0-", 0, Kind::unsatisfiable, 0, 0},  // an empty file has no byte to give
           Case{"bytes=-5", 0, Kind::unsatisfiable, 0, 0},
           Case{"bytes=0-1,4-5", 10, Kind::whole, 0, 0},    // several ranges: the whole file
           Case{"bytes=5-2", 10, Kind::whole, 0, 0},        // not a range at all
           Case{"bytes=-", 10, Kind::whole, 0, 0},
           Case{"bytes=a-b", 10, Kind::whole, 0, 0},
           Case{"bytes=+1-2", 10, Kind::whole, 0, 0},
           Case{"items=0-3", 10, Kind::whole, 0, 0},
           Case{"bytes=99999999999999999999-", 10, Kind::whole, 0, 0},
       }) {
    RangeAsked asked = requested_range(c.header, c.size);
    EXPECT_EQ(asked.kind, c.kind) << c.header;
    if (c.kind != Kind::part) continue;
    EXPECT_EQ(asked.first, c.first) << c.header;
    EXPECT_EQ(asked.last, c.last) << c.header;
  }
}

}  // namespace
}  // namespace lanteva::server
