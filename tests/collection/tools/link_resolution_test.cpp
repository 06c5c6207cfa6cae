// Links resolved as a browser resolves them against the page's address.
#include "collection/tools/allowed_extensions.h"
#include "collection/tools/link_resolution.h"

#include <gtest/gtest.h>

namespace lanteva::collection {
namespace {

// Pins down how links and typed addresses become full addresses, mostly as pairs of input and
// exact result. Single links are resolved first, then links inside content, where the list of
// extensions decides which ones are rewritten. An empty result stands for a refused address, so a
// caller can tell it from a link that is passed through unchanged.
TEST(FormatRemoteUrl, ResolvesLinksAgainstThePageAddress) {
  const struct {
    const char* link;
    const char* resolved;
  } cases[] = {
      {"http://other/x.htm", "http://other/x.htm"},
      {"HTTPS://other/x.htm", "HTTPS://other/x.htm"},
      {"ftp:\\\\host\\x.zip", "ftp://host/x.zip"},
      {"/img/1.jpg", "http://host/img/1.jpg"},
      {"//cdn/x.js", "http://cdn/x.js"},
      {"../show.htm", "http://host/news/show.htm"},
      {"../../show.htm", "http://host/show.htm"},
      {"../../../show.htm", "http://host/show.htm"},
      {"./show.htm", "http://host/news/2009/show.htm"},
      {"show.htm?id=1", "http://host/news/2009/show.htm?id=1"},
      {"a/../b/./c.htm", "http://host/news/2009/b/c.htm"},
      {"x../y.htm", "http://host/news/2009/x../y.htm"},
      {"?page=2", "http://host/news/2009/list.htm?page=2"},
      {"<a href=show.htm target=_blank>", "http://host/news/2009/show.htm"},
      {"<a href='show.htm'>Title</a>", "http://host/news/2009/show.htm"},
      {"x\\y.htm", "http://host/news/2009/x/y.htm"},
      {"'a'", "http://host/news/2009/a"},
      {"a|b.htm", "http://host/news/2009/ab.htm"},
      {"javascript:void(0)", "javascript:void(0)"},
      {"mailto:a@b.cn", "mailto:a@b.cn"},
      {"#top", "#top"},
      {"a", ""},
      {"x.htm ", ""},
  };
  // The page lies in /news/2009/, so two ".." reach the root and a third changes nothing. Only a
  // whole ".." segment climbs, which is why "x../y.htm" keeps its name.
  for (const auto& c : cases) {
    EXPECT_EQ(format_remote_url("http://host/news/2009/list.htm", c.link), c.resolved) << c.link;
  }
}

TEST(FormatRemoteUrl, TakesTheSchemeAndFolderOfOtherPageAddresses) {
  EXPECT_EQ(format_remote_url("http://host/a/b/c/d.htm", "../../x.htm"), "http://host/a/x.htm");
  EXPECT_EQ(format_remote_url("https://host/x/y.htm", "../z.htm"), "https://host/z.htm");
  EXPECT_EQ(format_remote_url("https://host/x/y.htm", "//cdn.cn/z.js"), "https://cdn.cn/z.js");
  EXPECT_EQ(format_remote_url("http://host", "x.htm"), "http://host/x.htm");
  // The port stays, while the page's own query and fragment are dropped before the link is joined.
  EXPECT_EQ(format_remote_url("http://host:8080/a/?q=1#f", "b.htm"), "http://host:8080/a/b.htm");
  EXPECT_EQ(format_remote_url("h", "x.htm"), "");
  // The limit applies to the link and not to the result: 255 characters pass although the full
  // address is longer, and 256 are refused.
  EXPECT_EQ(format_remote_url("http://host/", std::string(255, 'a')), "http://host/" + std::string(255, 'a'));
  EXPECT_EQ(format_remote_url("http://host/", std::string(256, 'a')), "");
}

TEST(FormatContentUrl, RewritesWholeFileLinksOnly) {
  const auto extensions = extension_tokens("gif|jpg|png");
  const auto rewritten = format_content_url(
      "<img src='/p/a.jpg'> <img src=b.GIF> <a href='doc.htm'>d</a> <img src='http://other/c.png'>",
      "http://host/news/list.htm", extensions);
  // The extension is matched without regard to case, but b.GIF keeps its spelling. doc.htm is not
  // in the list and stays relative.
  EXPECT_EQ(rewritten.content,
            "<img src='http://host/p/a.jpg'> <img src=http://host/news/b.GIF> <a href='doc.htm'>d</a> "
            "<img src='http://other/c.png'>");
  EXPECT_TRUE(rewritten.has_file_links);

  // The same text inside an absolute link, or twice, is rewritten once per
  // value and never inside another link.
  EXPECT_EQ(format_content_url("<img src=\"a.jpg\"><img src=\"http://x.cn/a.jpg\"><img src=\"A.JPG?v=1\">",
                               "http://host/d/p.htm", extensions)
                .content,
            "<img src=\"http://host/d/a.jpg\"><img src=\"http://x.cn/a.jpg\"><img src=\"http://host/d/A.JPG?v=1\">");
}

TEST(FormatContentUrl, CountsJpegWithJpgAndLeavesContentWithoutFileLinks) {
  const auto jpeg = format_content_url("<img src=p.jpeg>", "http://host/d/", extension_tokens("jpg"));
  EXPECT_EQ(jpeg.content, "<img src=http://host/d/p.jpeg>");
  const auto none = format_content_url("<a href=x.htm>x</a>", "http://host/d/", extension_tokens("jpg"));
  EXPECT_EQ(none.content, "<a href=x.htm>x</a>");
  EXPECT_FALSE(none.has_file_links);
  // A link that is already absolute needs no rewriting but still counts as a file link.
  EXPECT_TRUE(format_content_url("<img src='http://o.cn/a.png'>", "http://host/", extension_tokens("png")).has_file_links);
}

TEST(AllowedExtensions, KeepOnlyPlainTokens) {
  // Tokens are trimmed, lose a leading dot and become lower case, and jpg brings jpeg along. Only
  // their form is checked, so "jpge" passes.
  EXPECT_EQ(extension_tokens("gif|JPG| png |.bmp|jpge"), (std::vector<std::string>{"gif", "jpg", "jpeg", "png", "bmp", "jpge"}));
  // A token with a pattern character is dropped whole, so "png)" does not become png.
  EXPECT_EQ(extension_tokens("jpg|(.*|htm?|png)"), (std::vector<std::string>{"jpg", "jpeg"}));
  // A pattern that never matches; an empty alternation would match everywhere.
  EXPECT_EQ(extension_alternation({}), "(?!)");
}

TEST(FormatUrl, CleansATypedAddressAndGivesItAScheme) {
  EXPECT_EQ(format_url("host/a.htm"), "http://host/a.htm");
  EXPECT_EQ(format_url("  'https://host/a.htm'  "), "https://host/a.htm");
  EXPECT_EQ(format_url("HTTP://"), "");
  EXPECT_EQ(format_url("   "), "");
  // Stricter than format_remote_url, which still accepts a link of 255 characters.
  EXPECT_EQ(format_url(std::string(255, 'a')), "");
}

}  // namespace
}  // namespace lanteva::collection
