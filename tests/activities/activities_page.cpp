/*
 * Small readers that the page tests use to pick counts and values out of a page's markup by plain
 * text search, without parsing the HTML.
 */
#include "activities_page.h"

namespace lanteva::test_support {

long ActivitiesPageTest::rows_in(const char* table) const {
  // The table name is joined into the statement because SQL can't bind a name as a parameter.
  return CLng(db().scalar(std::string("SELECT COUNT(*) FROM ") + table));
}

std::string before_html(const PageResult& page) {
  const auto start = page.body.find("<html>");
  return start == std::string::npos ? page.body : page.body.substr(0, start);
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const auto start = text.find(from);
  if (start == std::string::npos) return "";
  const auto begin = start + from.size();
  const auto end = text.find(to, begin);
  // A missing marker and an empty stretch both give "".
  return end == std::string::npos ? "" : text.substr(begin, end - begin);
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  // Moves on by the length of part, so matches don't overlap ("aa" occurs twice in "aaaa"); part
  // must not be empty.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

std::string bar_readout(const std::string& body) {
  return between(body, "<font color=red>", "</font>") + "/" +
         between(body, "</font><font color='#000080'>/", "</strong>");
}

std::vector<std::string> ticked_values(const std::string& body) {
  std::vector<std::string> values;
  const std::string box = "name=\"selectdel\" value=\"";
  // Needs name and value side by side in this exact spelling.
  for (auto at = body.find(box); at != std::string::npos; at = body.find(box, at + 1)) {
    const auto begin = at + box.size();
    values.push_back(body.substr(begin, body.find('"', begin) - begin));
  }
  return values;
}

}  // namespace lanteva::test_support
