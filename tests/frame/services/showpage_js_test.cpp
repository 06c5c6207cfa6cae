// The browser pager in site/inc/showpage.js, run under node with a
// document that records what the script writes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The build has to define LANTEVA_SOURCE_DIR as a string literal. The path ends up inside a quoted
// script and a quoted shell command, so it must not contain quotes.
const std::string script_path = std::string(LANTEVA_SOURCE_DIR) + "/site/inc/showpage.js";

// What ShowListPage(arguments) writes (node's own report when it fails).
std::string drawn(const std::string& arguments) {
  const std::string program =
      "const fs = require('fs'); let out = ''; globalThis.document = {write: s => { out += s; }};"
      "eval(fs.readFileSync('" + script_path + "', 'utf8'));"
      "ShowListPage(" + arguments + "); process.stdout.write(out);";
  // The program sits in double quotes for the shell, so the script and the arguments may use only
  // single quotes.
  const std::string command = "node -e \"" + program + "\" 2>&1";
  // The smart pointer calls pclose on the way out, even if appending to the output throws.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  std::array<char, 4096> buffer;
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), n);
  return output;
}

bool node_available() { return std::system("node --version > /dev/null 2>&1") == 0; }

TEST(BrowserPager, DrawsTheTotalsAndLinksRelativeToThePage) {
  // Without node the output would be a shell error, so the test is skipped rather than failed.
  if (!node_available()) GTEST_SKIP() << "node is not installed";
  // From page 2 of 5, first and previous both lead to 1, next to 3 and last to 5. The extra keys
  // follow the page number, with their ampersand written as a reference.
  const std::string bar = drawn("2,5,130,30,'&ChannelID=7','采集'");
  EXPECT_NE(bar.find("共<b>130</b>条采集 每页<b>30</b>条 页次<b>2/5</b>页"), std::string::npos) << bar;
  EXPECT_NE(bar.find("<a href=\"?page=1&amp;ChannelID=7\">首页</a>"), std::string::npos) << bar;
  EXPECT_NE(bar.find("<a href=\"?page=1&amp;ChannelID=7\">上一页</a>"), std::string::npos) << bar;
  EXPECT_NE(bar.find("[2]"), std::string::npos) << bar;
  EXPECT_NE(bar.find("[<a href=\"?page=5&amp;ChannelID=7\">5</a>]"), std::string::npos) << bar;
  EXPECT_NE(bar.find("<a href=\"?page=3&amp;ChannelID=7\">下一页</a>"), std::string::npos) << bar;
  EXPECT_NE(bar.find("<a href=\"?page=5&amp;ChannelID=7\">尾页</a>"), std::string::npos) << bar;
}

TEST(BrowserPager, EmptyListLinksNowhere) {
  if (!node_available()) GTEST_SKIP() << "node is not installed";
  const std::string bar = drawn("0,0,0,30,'','提现'");
  // With no pages not even the first and last steps are links, though the total is still shown.
  EXPECT_EQ(bar.find("<a "), std::string::npos) << bar;
  EXPECT_NE(bar.find("共<b>0</b>条提现"), std::string::npos) << bar;
}

TEST(BrowserPager, WritesTheListNameAsText) {
  if (!node_available()) GTEST_SKIP() << "node is not installed";
  const std::string bar = drawn("1,1,1,30,'','<b>'");
  EXPECT_NE(bar.find("条&lt;b&gt;"), std::string::npos) << bar;
}

}  // namespace
