/*
 * Copies pictures from remote addresses into the site's folders and makes the names, paths and
 * sizes that go with them. A picture passes through download, which checks the answer, and then
 * store, which maps the path and creates the file. remote_to_local runs that for the distinct
 * picture addresses in a text, and in a second pass replaces those whose copy was saved. An
 * address that fails stays remote, so the text remains usable.
 */
#include "collection/tools/remote_pictures.h"

#include "collection/tools/allowed_extensions.h"
#include "collection/tools/server_paths.h"
#include "platform/date_time.h"
#include "platform/files/files.h"
#include "platform/http_client/http_client.h"
#include "platform/random.h"
#include "platform/regex/regex.h"
#include "platform/variant.h"
#include "platform/vb_text.h"

#include <optional>

namespace lanteva::collection {

namespace {

// In bytes; a shorter body is treated as a failed download.
constexpr std::size_t kSmallestPicture = 100;
// A fresh name collides only when another picture took the same second
// and number; a few draws always find one.
constexpr int kNameDraws = 20;

std::optional<std::string> download(const host::ServerUtility& server, std::string_view url,
                                    const PictureLimits& limits) {
  http_client::FetchPolicy policy = server.fetch_policy;
  // A limit of 0 means none was set, and the server policy's own body limit then applies.
  if (limits.max_bytes > 0) policy.max_body_bytes = limits.max_bytes;
  auto reply = http_client::fetch(http_client::Method::get, url, policy, url);
  if (!reply.completed || reply.status > 300 || reply.body.size() < kSmallestPicture) return std::nullopt;
  return std::move(reply.body);
}

// The file is created exclusively, so an existing one is not overwritten; name_taken tells the
// caller that another name may still work.
SaveOutcome store(const host::ServerUtility& server, std::string_view site_path, std::string_view bytes) {
  const std::string file = chk_map_path(server, site_path);
  if (file.empty()) return SaveOutcome::failed;
  switch (files::create_exclusive(file, bytes)) {
    case files::CreateResult::created: return SaveOutcome::saved;
    case files::CreateResult::exists: return SaveOutcome::name_taken;
    case files::CreateResult::failed: return SaveOutcome::failed;
  }
  // Reached only by a value outside the three enumerators; it keeps the function from ending
  // without a result.
  return SaveOutcome::failed;
}

// Matches absolute addresses only: a listed scheme, a host ending in one of the listed endings or
// in a number of up to three digits, a path with a slash, and a dot followed by one of the
// extensions.
std::string picture_pattern(const std::vector<std::string>& extensions) {
  return R"(((http|https|ftp|rtsp|mms):(\/\/|\\\\){1}(([A-Za-z0-9_-])+[.]){1,}(net|com|cn|org|cc|tv|[0-9]{1,3})(\S*\/)((\S)+[.]{1})" +
         extension_alternation(extensions) + "))";
}

// The folder from its last "UploadPic" on, or all of it.
std::string folder_tail(std::string_view folder) {
  // For example, "/a/UploadPic/2009-5/" gives "UploadPic/2009-5/".
  const auto at = folder.rfind("UploadPic");
  return std::string(at == std::string_view::npos ? folder : folder.substr(at));
}

}  // namespace

SaveOutcome save_remote_file(const host::ServerUtility& server, std::string_view site_path, std::string_view url,
                             const PictureLimits& limits) {
  // The download is complete and checked before a file is created, so a failed fetch leaves no
  // empty file behind.
  const auto bytes = download(server, url, limits);
  if (!bytes) return SaveOutcome::failed;
  return store(server, site_path, *bytes);
}

LocalisedContent remote_to_local(const host::ServerUtility& server, std::string_view content, std::string_view folder,
                                 const PictureLimits& limits) {
  LocalisedContent result{std::string(content), "", false};
  auto pattern = regex::Pattern::compile(picture_pattern(limits.extensions), regex::Case::ignored);
  if (!pattern) return result;
  const auto matches = pattern->all(content);
  if (matches.empty()) return result;
  result.found_addresses = true;

  // One download per address, letter case ignored; each occurrence that
  // was matched then points at that address's copy.
  std::vector<std::pair<std::string, std::string>> local_of;  // lower-case address, local path
  const std::string tail = folder_tail(folder);
  for (const auto& address : regex::texts_of(content, matches)) {
    const std::string key = LCase(address);
    bool seen = false;
    for (const auto& known : local_of) seen = seen || known.first == key;
    if (seen) continue;
    std::string local;
    if (const auto bytes = download(server, address, limits)) {
      // Only a taken name leads to another draw. A failure to write ends the loop at once, since a
      // new name would not help, and local stays empty.
      for (int draw = 0; draw < kNameDraws && local.empty(); ++draw) {
        const std::string name = random_file_name(file_extension(address));
        // Nothing is put between folder and name, so the folder must already end with its slash.
        const std::string path = std::string(folder) + name;
        const SaveOutcome outcome = store(server, path, *bytes);
        if (outcome == SaveOutcome::failed) break;
        if (outcome == SaveOutcome::saved) {
          local = path;
          // Each saved picture adds a bar and its path from "UploadPic" on, so the list starts
          // with a bar when it is not empty.
          result.saved += "|" + tail + name;
        }
      }
    }
    // Recorded even when local is empty: later occurrences are then neither fetched again nor
    // replaced below.
    local_of.emplace_back(key, std::move(local));
  }

  std::string out;
  std::size_t copied = 0;
  for (const regex::Match& m : matches) {
    const std::string key = LCase(content.substr(m.offset, m.length));
    // Keys in local_of are distinct, so at most one entry replaces a given match and copied only
    // moves forward.
    for (const auto& [address, local] : local_of) {
      if (address != key || local.empty()) continue;
      out.append(content.substr(copied, m.offset - copied));
      out.append(local);
      copied = m.offset + m.length;
    }
  }
  out.append(content.substr(copied));
  result.content = std::move(out);
  return result;
}

std::string random_file_name(std::string_view extension) {
  // The clock is read once so that the parts belong to one moment. They are not padded: 2009-5-14
  // 8:30:05 with the number 123 and "jpg" gives "20095148305123.jpg".
  const DateTime now = Now();
  std::string name;
  for (int part : {now.year(), now.month(), now.day(), now.hour(), now.minute(), now.second()}) {
    name += std::to_string(part);
  }
  return name + std::to_string(random_hits()) + "." + std::string(extension);
}

std::string file_extension(std::string_view name) {
  // Only the last dot counts, so "a.b.jpg" gives "jpg"; a name without a dot comes back whole.
  const auto dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

int random_hits() { return random_between(100, 999); }

std::string date_path(long form) {
  const DateTime today = Now();
  const std::string y = std::to_string(today.year());
  const std::string m = std::to_string(today.month());
  const std::string d = std::to_string(today.day());
  // Month and day are not padded. On 2009-5-14 form 0 gives "2009-5/", form 5 "2009/5/14/" and
  // form 6 "2009514/". The closing slash lets a file name be appended directly.
  switch (form) {
    case 0: return y + "-" + m + "/";
    case 1: return y + "_" + m + "/";
    case 2: return y + m + "/";
    case 3: return y + "/";
    case 4: return y + "/" + m + "/";
    case 5: return y + "/" + m + "/" + d + "/";
    case 6: return y + m + d + "/";
    default: return "";
  }
}

// Reads a size as written on a page and gives it in KB: "1.5 MB" becomes 1536 and "2048 bytes"
// becomes 2. A bare number is taken as KB already, and text that leaves no number gives 0.
double size_in_kb(std::string_view text) {
  std::string unit = UCase(text);
  constexpr std::pair<std::string_view, std::string_view> kFullWidth[] = {
      {"Ｋ", "K"}, {"Ｂ", "B"}, {"Ｍ", "M"}, {"Ｇ", "G"}, {"Ｙ", "Y"}, {"Ｔ", "T"}, {"Ｅ", "E"}, {"Ｓ", "S"}};
  for (const auto& [wide, narrow] : kFullWidth) unit = Replace(unit, wide, narrow);
  // The number is stripped in a copy because unit must keep its letters for the tests further
  // down.
  std::string number = UCase(unit);
  // "BYTE" has to go before the single letters, since dropping "B" first would leave "YTE" behind.
  for (std::string_view dropped : {"BYTE", "K", "M", "G", "B", "S", " ", "&NBSP;", "\r\n", "\u3000", "\t", "\v"}) {
    number = Replace(number, dropped, "");
  }
  const auto value = TryCDbl(Variant(number));
  if (!IsNumeric(Variant(number)) || !value) return 0;
  if (unit.find('K') != std::string::npos) return *value;
  if (unit.find('M') != std::string::npos) return *value * 1024;
  if (unit.find('G') != std::string::npos) return *value * 1024 * 1024;
  // Whole KB only: the fraction is cut off, so 1500 bytes give 1 and anything under 1024 gives 0.
  if (unit.find("BYTE") != std::string::npos) return static_cast<double>(static_cast<long long>(*value) / 1024);
  return *value;
}

}  // namespace lanteva::collection
