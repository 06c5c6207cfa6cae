// Member pages driven in-process on a real database and a real site
// folder of their own, with members stored straight into j_user.
#pragma once

#include "support/page_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lanteva::test_support {

// Column and value, as the registration would have stored them.
using Columns = std::vector<std::pair<std::string, Variant>>;

class MemberPageTest : public PageTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A member row; returns its j_id. A column given twice takes its later value.
  std::int32_t add_member(const Columns& columns) const;
  Variant stored(std::int32_t member, const std::string& column) const;
  bool exists(std::int32_t member) const;

  // A file under the site folder at a site address ("/vemo/uppic/a.jpg").
  void put_file(const std::string& address) const;
  bool has_file(const std::string& address) const;

  // GET (or POST when form is given) of a page with its own site folder.
  PageResult get(const char* method, const TextPairs& query, const TextPairs& form = {}) const;

  std::filesystem::path site_;
};

// How often `part` occurs in `text`.
std::size_t times_found(const std::string& text, const std::string& part);

}  // namespace lanteva::test_support
