/*
 * Gives each test a temporary site folder and short ways to store members, place files and run
 * pages. SetUp makes the folder after PageTest has prepared its part, and TearDown removes it
 * first. get hands the folder to the page as its site root, so a page works on the files that
 * put_file wrote and has_file looks at.
 */
#include "member_page.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <unistd.h>

namespace lanteva::test_support {

void MemberPageTest::SetUp() {
  PageTest::SetUp();
  static std::atomic<int> counter{0};
  // The process id keeps test programs that run side by side apart, and the counter does so for
  // the tests within one.
  site_ = std::filesystem::temp_directory_path() /
          ("lanteva_members_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
  std::filesystem::create_directories(site_);
}

void MemberPageTest::TearDown() {
  std::error_code ignored;
  // With an error code passed in, a folder that can't be removed does not throw.
  std::filesystem::remove_all(site_, ignored);
  PageTest::TearDown();
}

std::int32_t MemberPageTest::add_member(const Columns& columns) const {
  // A column given twice takes its later value: defaults come first.
  Columns unique;
  for (const auto& column : columns) {
    auto same = std::find_if(unique.begin(), unique.end(), [&](const auto& u) { return u.first == column.first; });
    if (same == unique.end()) unique.push_back(column); else same->second = column.second;
  }
  // Only the values are bound; the names go into the statement as they are. At least one column is
  // needed for a valid INSERT.
  std::string names, marks;
  db::Params values;
  for (const auto& [name, value] : unique) {
    names += (names.empty() ? "" : ", ") + name;
    marks += marks.empty() ? "?" : ", ?";
    values.push_back(value);
  }
  return static_cast<std::int32_t>(
      db().insert("INSERT INTO j_user (" + names + ") VALUES (" + marks + ")", values, "j_id"));
}

Variant MemberPageTest::stored(std::int32_t member, const std::string& column) const {
  return db().scalar("SELECT " + column + " FROM j_user WHERE j_id = ?", {member});
}

bool MemberPageTest::exists(std::int32_t member) const {
  return CLng(db().scalar("SELECT COUNT(*) FROM j_user WHERE j_id = ?", {member})) == 1;
}

void MemberPageTest::put_file(const std::string& address) const {
  // Without its leading slash the address stays under site_; joining an absolute path would
  // replace the folder.
  const std::filesystem::path file = site_ / address.substr(1);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "picture";
}

bool MemberPageTest::has_file(const std::string& address) const {
  return std::filesystem::exists(site_ / address.substr(1));
}

PageResult MemberPageTest::get(const char* method, const TextPairs& query, const TextPairs& form) const {
  PageRequest request;
  request.query = query;
  request.form = form;
  request.site_root = site_;
  return run_page(method, request);
}

std::size_t times_found(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Counts without overlap, so "aa" is found twice in "aaaa". An empty part would keep the loop
  // from ever moving on.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace lanteva::test_support
