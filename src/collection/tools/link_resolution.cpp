/*
 * Turns links found in fetched pages into absolute addresses. The page address and the link are
 * first cleaned of quotes and backslashes, then resolve_reference splits them into parts, combines
 * them and writes the result back as text. format_remote_url does this for one link cut from a
 * list, while format_content_url does it for the matching src and href values inside a whole text.
 * An unusable link or base shows up as empty text, which format_content_url takes as a reason to
 * leave the value alone. The functions share no state.
 */
#include "collection/tools/link_resolution.h"

#include "collection/tools/allowed_extensions.h"
#include "platform/regex/regex.h"
#include "platform/vb_text.h"

#include <cctype>
#include <optional>

namespace lanteva::collection {

namespace {

// The five parts of an address (RFC 3986, 3); an absent part is nullopt,
// which differs from an empty one ("x?" has an empty query).
struct Address {
  // The path is a plain string because an address has one even when it is empty; the other four
  // parts can be missing altogether.
  std::optional<std::string> scheme, authority, query, fragment;
  std::string path;

  // Puts back the delimiters that parse removed. A part that is present but empty still writes its
  // delimiter, so "x?" survives a round trip.
  std::string text() const {
    std::string out;
    if (scheme) out += *scheme + ":";
    if (authority) out += "//" + *authority;
    out += path;
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
  }
};

// Gives the scheme without its colon, or nullopt. A colon counts only when it stands before the
// first slash, question mark or hash, so "show.asp?t=8:30" has no scheme and is treated as
// relative.
std::optional<std::string> scheme_of(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  if (text.find_first_of("/?#") < colon) return std::nullopt;
  // The cast matters: the character functions are undefined for negative values, which bytes of
  // non-ASCII text can be where char is signed.
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
  for (char c : text.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return std::string(text.substr(0, colon));
}

Address parse(std::string_view text) {
  Address address;
  if (auto found = scheme_of(text)) {
    address.scheme = found;
    text.remove_prefix(found->size() + 1);
  }
  // The fragment must come off before the query, because a question mark after the hash belongs to
  // the fragment: "a#b?c" has the fragment "b?c" and no query. Likewise both must be gone before
  // the authority and path are split, so that a slash inside a query is not taken for the start of
  // the path.
  if (const auto hash = text.find('#'); hash != std::string_view::npos) {
    address.fragment = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  if (const auto question = text.find('?'); question != std::string_view::npos) {
    address.query = std::string(text.substr(question + 1));
    text = text.substr(0, question);
  }
  if (text.substr(0, 2) == "//") {
    text.remove_prefix(2);
    const auto slash = text.find('/');
    // With no slash after the host, substr takes the rest of the text and the path is left empty,
    // the case merge tests for.
    address.authority = std::string(text.substr(0, slash));
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  }
  address.path = std::string(text);
  return address;
}

// RFC 3986, 5.2.4: "." and ".." segments taken out; ".." never climbs
// above the root.
std::string remove_dot_segments(std::string input) {
  std::string output;
  // Moves one segment at a time from input to output. For "/a/b/../c" the output grows to "/a/b",
  // the ".." step cuts it back to "/a" and leaves "/c" in the input, and the result is "/a/c".
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.erase(0, 3);
    } else if (input.starts_with("./")) {
      input.erase(0, 2);
    } else if (input.starts_with("/./")) {
      input.erase(0, 2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../") || input == "/..") {
      // Dropping three characters keeps the slash that begins the next segment. If the output
      // holds no slash, it is emptied.
      input = input == "/.." ? "/" : input.substr(3);
      const auto last = output.rfind('/');
      output.erase(last == std::string::npos ? 0 : last);
    } else if (input == "." || input == "..") {
      input.clear();
    } else {
      // The search skips a leading slash; otherwise it would find that slash at 0, move nothing
      // and loop forever.
      const auto next = input.find('/', input.front() == '/' ? 1 : 0);
      output += input.substr(0, next);
      input.erase(0, next == std::string::npos ? input.size() : next);
    }
  }
  return output;
}

// RFC 3986, 5.2.3.
std::string merge(const Address& base, const std::string& reference_path) {
  // A host without a path needs the slash supplied. Otherwise the base's last segment is replaced:
  // "/x/y.htm" with "b.htm" gives "/x/b.htm".
  if (base.authority && base.path.empty()) return "/" + reference_path;
  const auto slash = base.path.rfind('/');
  return (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) + reference_path;
}

// Quotes, line breaks and bars taken out and backslashes made slashes, as
// links typed on Windows sites need.
std::string cleaned(std::string_view link) {
  std::string text = Replace(Replace(Replace(link, "'", ""), "\"", ""), "\r\n", "");
  text = Replace(Replace(text, "\\", "/"), "|", "");
  // Trimming comes last so that blanks that stood just inside removed quotes go too.
  return Trim(text);
}

}  // namespace

std::string resolve_reference(std::string_view base_text, std::string_view reference_text) {
  // Tested before the base is parsed, so these references come back even when the base is
  // unusable.
  if (reference_text.starts_with("#") || scheme_of(reference_text)) return std::string(reference_text);
  const Address base = parse(base_text);
  if (!base.scheme || !base.authority) return "";
  const Address reference = parse(reference_text);

  // RFC 3986, 5.2.2, for a reference without a scheme.
  Address target;
  target.scheme = base.scheme;
  target.fragment = reference.fragment;
  if (reference.authority) {
    target.authority = reference.authority;
    target.path = remove_dot_segments(reference.path);
    target.query = reference.query;
  } else {
    target.authority = base.authority;
    // A reference with no path stays on the base page: "?p=2" against "/list.asp?p=1" gives
    // "/list.asp?p=2". The base's query is kept only when the reference brings none; its fragment
    // is dropped either way.
    if (reference.path.empty()) {
      target.path = base.path;
      target.query = reference.query ? reference.query : base.query;
    } else {
      target.path = remove_dot_segments(reference.path.starts_with("/") ? reference.path : merge(base, reference.path));
      target.query = reference.query;
    }
  }
  if (target.path.empty()) target.path = "/";
  return target.text();
}

std::string format_remote_url(std::string_view page_address, std::string_view link_text) {
  std::string link = Replace(link_text, "href=", "");
  // The rest of a tag: the link is the piece after the first blank, up to
  // a ">".
  if (link.find(' ') != std::string::npos) {
    // For "a href=show.htm target=x" the line above leaves "a show.htm target=x", and the second
    // piece is "show.htm". That piece exists because a blank was just found.
    const auto pieces = Split(link, " ");
    link = pieces[1].substr(0, pieces[1].find('>'));
  }
  // Lengths are measured after the tag is cut away, so other attributes do not count towards the
  // 255.
  if (Len(link) < 2 || Len(link) > 255 || Len(page_address) < 2) return "";
  return resolve_reference(cleaned(page_address), cleaned(link));
}

RewrittenContent format_content_url(std::string_view content, std::string_view page_address,
                                    const std::vector<std::string>& extensions) {
  RewrittenContent result{std::string(content), false};
  auto attribute = regex::Pattern::compile(R"((src|href)[ \t]*=[ \t]*("[^"]*"|'[^']*'|[^\s>"']+))",
                                           regex::Case::ignored);
  const auto matches = attribute->all(content);
  const std::string base = cleaned(page_address);
  std::string out;
  std::size_t copied = 0;
  for (const regex::Match& m : matches) {
    const std::string_view found = content.substr(m.offset, m.length);
    // Offsets are relative to the match. In src = "a.jpg" the value begins at 6 with length 7, and
    // the quotes reduce that to 7 and 5. The blank-skipping loop stays in range because the
    // pattern demands a value after the blanks.
    std::size_t value_at = found.find('=') + 1;
    while (found[value_at] == ' ' || found[value_at] == '\t') ++value_at;
    std::size_t value_length = found.size() - value_at;
    if (found[value_at] == '"' || found[value_at] == '\'') {
      ++value_at;
      value_length -= 2;
    }
    const std::string_view value = found.substr(value_at, value_length);
    if (!has_allowed_extension(value, extensions)) continue;
    // Set before resolving, so a file link that is already absolute, or cannot be resolved, still
    // counts.
    result.has_file_links = true;
    const std::string absolute = resolve_reference(base, cleaned(value));
    // Skipping leaves copied where it was, so the unchanged value goes out with the next stretch
    // of original text.
    if (absolute.empty() || absolute == value) continue;
    out.append(content.substr(copied, m.offset + value_at - copied));
    out.append(absolute);
    copied = m.offset + value_at + value_length;
  }
  // A replaced value lies after its attribute name, so copied is above 0 exactly when something
  // was rewritten; otherwise the initial copy of the content stands.
  if (copied > 0) {
    out.append(content.substr(copied));
    result.content = std::move(out);
  }
  return result;
}

std::string format_url(std::string_view typed) {
  if (Trim(typed).empty() || LCase(typed) == "http://" || Len(typed) >= 255) return "";
  std::string text = Replace(Replace(Replace(Replace(typed, "\r\n", ""), "\t", ""), "'", ""), "\"", "");
  text = Trim(text);
  if (text.find("://") != std::string::npos) return text;
  return "http://" + text;
}

}  // namespace lanteva::collection
