// The collection page's client scripts reach the browser as the page's
// encoding (GBK) reads them, so they must hold ASCII only.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(CollectionClientScripts, HoldOnlyAscii) {
  for (const char* name : {"/site/inc/Gatherer.JS", "/site/inc/showpage.js"}) {
    std::ifstream file(std::string(LANTEVA_SOURCE_DIR) + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    for (; at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80; ++at) {
    }
    EXPECT_EQ(at, bytes.size()) << name << " has a byte above 127 at " << at;
  }
}

}  // namespace
