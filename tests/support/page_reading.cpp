/*
 * Picks single facts out of a page's markup by searching for fixed text and simple patterns,
 * without parsing the HTML. The functions are independent of each other and keep no state beyond
 * their compiled patterns. They therefore rely on the exact spelling the pages write, such as the
 * list table's opening attributes or double quotes around an href. sent_value alone decodes
 * character references; the others return them as written.
 */
#include "support/page_reading.h"

#include <regex>
#include <string_view>

namespace lanteva::test_support {

// On a page with no "<html>" the search gives npos, so the whole body is returned.
std::string ahead_of_page(const PageResult& page) { return page.body.substr(0, page.body.find("<html>")); }

std::vector<Cells> list_rows(const std::string& body) {
  const auto start = body.find("<table width=\"100%\" border=\"1\"");
  if (start == std::string::npos) return {};
  // The list ends at the first "</table>" after its start, so later tables add no rows.
  const std::string list = body.substr(start, body.find("</table>", start) - start);

  // Matches a bare "<tr>" only; a row whose tag carries attributes is left out.
  static const std::regex row(R"(<tr>([\s\S]*?)</tr>)");
  static const std::regex cell(R"(<td[^>]*>([\s\S]*?)</td>)");
  static const std::regex tag(R"(<[^>]*>)");
  std::vector<Cells> rows;
  for (std::sregex_iterator r(list.begin(), list.end(), row), end; r != end; ++r) {
    const std::string cells = (*r)[1];
    Cells texts;
    for (std::sregex_iterator c(cells.begin(), cells.end(), cell); c != end; ++c) {
      texts.push_back(std::regex_replace((*c)[1].str(), tag, ""));
    }
    rows.push_back(std::move(texts));
  }
  return rows;
}

std::vector<std::string> links_containing(const std::string& body, const std::string& part) {
  static const std::regex href(R"(href="([^"]*)\")");
  std::vector<std::string> found;
  for (std::sregex_iterator h(body.begin(), body.end(), href), end; h != end; ++h) {
    if ((*h)[1].str().find(part) != std::string::npos) found.push_back((*h)[1]);
  }
  return found;
}

std::optional<std::string> next_run_query(const std::string& body) {
  std::size_t best = std::string::npos;
  std::size_t from = 0;
  for (std::string_view marker : {"Refresh(){window.location.href='?", "reFresh(){window.location.href='?",
                                  "content=\"1;url='?"}) {
    // Takes each marker's last occurrence and keeps the one furthest down the page. The markers
    // end with the question mark, so the query starts right after the match and runs to the
    // closing quote.
    const std::size_t found = body.rfind(marker);
    if (found != std::string::npos && (best == std::string::npos || found > best)) {
      best = found;
      from = found + marker.size();
    }
  }
  if (best == std::string::npos) return std::nullopt;
  return body.substr(from, body.find('\'', from) - from);
}

std::string footer_of(const std::string& body) {
  const auto start = body.find("记录总数:");
  if (start == std::string::npos) return {};
  // Without a closing "</td>" the length is larger than what remains, and substr stops at the end
  // of the body.
  return body.substr(start, body.find("</td>", start) - start);
}

namespace {

// The references a page writes: the five named ones and decimal numbers.
std::string decoded(const std::string& written) {
  // Decoding is one pass over the original text, so "&amp;lt;" becomes "&lt;" and not "<". For
  // "&#39;" the code is "#39", and dropping the "#" leaves 39, an apostrophe.
  static const std::regex reference(R"(&(amp|lt|gt|quot|#[0-9]+);)");
  std::string out;
  auto from = written.cbegin();
  for (std::sregex_iterator r(written.begin(), written.end(), reference), end; r != end; ++r) {
    out.append(from, (*r)[0].first);
    const std::string code = (*r)[1];
    if (code == "amp") out += '&';
    else if (code == "lt") out += '<';
    else if (code == "gt") out += '>';
    else if (code == "quot") out += '"';
    else out += static_cast<char>(std::stoi(code.substr(1)));  // the pages encode only ASCII this way
    from = (*r)[0].second;
  }
  out.append(from, written.cend());
  return out;
}

}  // namespace

std::optional<std::string> sent_value(const std::string& body, const std::string& name) {
  const std::string named = "name=\"" + name + "\"";
  for (std::size_t at = body.find(named); at != std::string::npos; at = body.find(named, at + 1)) {
    // The name may stand anywhere among the attributes, so the tag's start is sought backwards and
    // its end forwards.
    const std::size_t tag = body.rfind('<', at);
    const std::size_t tag_end = body.find('>', at);
    if (body.compare(tag, 9, "<textarea") == 0) {
      std::string content = body.substr(tag_end + 1, body.find("</textarea>", tag_end) - tag_end - 1);
      if (content.starts_with("\r\n")) content.erase(0, 2);
      else if (content.starts_with("\n")) content.erase(0, 1);
      return decoded(content);
    }
    // Another kind of element with this name is passed over and the search goes on.
    if (body.compare(tag, 6, "<input") != 0) continue;
    const std::string input = body.substr(tag, tag_end - tag);
    const std::size_t value = input.find(" value=\"");
    // A control without a value gives an empty string, which differs from the nullopt for no
    // control at all.
    if (value == std::string::npos) return "";
    // Skips the eight characters of the marker, its leading blank included; that blank keeps an
    // attribute such as data-value from matching.
    const std::size_t start = value + 8;
    return decoded(input.substr(start, input.find('"', start) - start));
  }
  return std::nullopt;
}

}  // namespace lanteva::test_support
