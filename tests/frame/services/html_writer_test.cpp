/*
 * Builds small pieces of markup and compares them byte for byte. Calls on Html chain and append in
 * order: raw copies its argument, while text escapes it. A Link first joins its keys into a plain
 * URL, and href then escapes that URL for use in an attribute, so the two forms differ in how the
 * ampersand is written.
 */
#include "frame/html.h"

#include <gtest/gtest.h>

namespace lanteva::frame {
namespace {

TEST(HtmlWriter, EscapesTextAndLinksButNotMarkup) {
  Html out;
  out.raw("<td title=\"").text("a\"b'<c>&").raw("\">").text(Variant(12)).raw("</td>");
  EXPECT_EQ(out.str(), "<td title=\"a&quot;b&#39;&lt;c&gt;&amp;\">12</td>");

  Html link;
  // An ampersand inside a value becomes %26 and a space becomes a plus sign, while the ampersand
  // between keys is written as a reference.
  link.href({"admin_ctiy.asp", {{"sheng", "上海"}, {"q", "a&b c"}}});
  EXPECT_EQ(link.str(), "admin_ctiy.asp?sheng=%C9%CF%BA%A3&amp;q=a%26b+c");
}

// Long values are searched sixteen bytes at a time: each character at
// every place of two blocks and the tail after them, beside its neighbours
// in value and the same bits above ASCII, which stay as they are.
TEST(HtmlWriter, EscapesACharacterAtAnyPlaceOfALongValue) {
  // Forty bytes make two blocks of sixteen and a tail of eight. BC, BE, A6, A7 and A2 are the five
  // markup characters with the top bit set, so a search that ignored that bit would escape them
  // wrongly.
  const std::string plain = "=?%!;#(9A~\xBC\xBE\xA6\xA7\xA2\xE4\xB8\xAD(!%=?;#9A~0123456789ab";
  EXPECT_EQ(Html().text(plain).str(), plain);
  const std::pair<char, std::string> escaped[] = {
      {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}};
  // The upper bound is included so that the character is also tried after the last byte.
  for (std::size_t at = 0; at <= plain.size(); ++at) {
    for (const auto& [c, reference] : escaped) {
      const std::string value = plain.substr(0, at) + c + plain.substr(at);
      EXPECT_EQ(Html().text(value).str(), plain.substr(0, at) + reference + plain.substr(at)) << at << c;
    }
  }
}

TEST(HtmlWriter, LinksJoinKeysToTheAddressAsItStands) {
  // The separator depends on the address: a question mark if it has none, an ampersand if it
  // already has a query, and nothing if it ends in either. Without keys the address is unchanged.
  EXPECT_EQ((Link{"zcls.asp", {{"page", "2"}}}).url(), "zcls.asp?page=2");
  EXPECT_EQ((Link{"zcls.asp?action=rz", {{"j_id", "7"}}}).url(), "zcls.asp?action=rz&j_id=7");
  EXPECT_EQ((Link{"?", {{"page", "2"}}}).url(), "?page=2");
  EXPECT_EQ((Link{"", {{"page", "2"}}}).url(), "?page=2");
  EXPECT_EQ((Link{"xs_list.asp", {}}).url(), "xs_list.asp");

  // An address made at run time belongs to the link, not to the text it came from.
  const Link made = [] {
    // This string dies when the lambda returns, so a Link that only referred to it would be left
    // dangling.
    std::string address = "admin_msg.asp?action=msgre&";
    return Link{address, {{"id", "3"}, {"page", "2"}}};
  }();
  EXPECT_EQ(made.url(), "admin_msg.asp?action=msgre&id=3&page=2");
  Html written;
  written.href(made);
  EXPECT_EQ(written.str(), "admin_msg.asp?action=msgre&amp;id=3&amp;page=2");
}

TEST(HtmlWriter, FormControlsKeepThePagesAttributesAndEscapeOnlyTheValue) {
  const std::string hostile = "\"><script>'&";
  // Attribute text is copied as given, so the caller must supply valid markup there. Null gives an
  // empty value. Browsers drop one line break right after an opening textarea tag, so one is
  // always written; text that starts with its own break then keeps it.
  const struct {
    Html written;
    const char* bytes;
  } cases[] = {
      {Html().text_field("name=\"title\" type=\"text\" size=\"55\"", hostile),
       "<input name=\"title\" type=\"text\" size=\"55\" value=\"&quot;&gt;&lt;script&gt;&#39;&amp;\">"},
      {Html().text_field("name=\"subject\" type=\"text\" class=\"form\"", Variant(12), " size=\"40\""),
       "<input name=\"subject\" type=\"text\" class=\"form\" value=\"12\" size=\"40\">"},
      {Html().text_field("name=\"x\" type=\"text\"", Variant::null()), "<input name=\"x\" type=\"text\" value=\"\">"},
      {Html().hidden_field("idd", hostile),
       "<input type=\"hidden\" name=\"idd\" value=\"&quot;&gt;&lt;script&gt;&#39;&amp;\">"},
      {Html().check_box("name=\"etj\" type=\"checkbox\"", "1", true),
       "<input name=\"etj\" type=\"checkbox\" value=\"1\" checked>"},
      {Html().check_box("type=\"checkbox\" name=\"selectdel\"", "a\"b", false),
       "<input type=\"checkbox\" name=\"selectdel\" value=\"a&quot;b\">"},
      {Html().option("?id=1&sor=书", "书<b>", true), "<option value=\"?id=1&amp;sor=书\" selected>书&lt;b&gt;</option>"},
      {Html().option("", "二级商品分类", false), "<option value=\"\">二级商品分类</option>"},
      {Html().text_area("name=\"info\" rows=\"6\" cols=\"40\"", "\r\nfirst</textarea><script>"),
       "<textarea name=\"info\" rows=\"6\" cols=\"40\">\r\n\r\nfirst&lt;/textarea&gt;&lt;script&gt;</textarea>"},
      {Html().text_area("name=\"z_content\" cols=\"60\" rows=\"4\"", ""),
       "<textarea name=\"z_content\" cols=\"60\" rows=\"4\">\r\n</textarea>"},
      {Html().text_area_markup("name=\"textarea\"", "&lt;b&gt;<br>"),
       "<textarea name=\"textarea\">\r\n&lt;b&gt;<br></textarea>"},
  };
  for (const auto& each : cases) EXPECT_EQ(each.written.str(), each.bytes);
}

}  // namespace
}  // namespace lanteva::frame
