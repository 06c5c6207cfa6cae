// Page tests of the shop: a site folder of the test's own with the picture
// folder, and products and categories put straight into the tables.
#pragma once

#include "support/page_fixture.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace lanteva::test_support {

class ShopPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    if (IsSkipped()) return;
    static std::atomic<int> counter{0};
    site_ = std::filesystem::temp_directory_path() /
            ("lanteva_shop_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(site_ / "vemo/shop/pic");
  }
  void TearDown() override {
    std::error_code ignored;
    if (!site_.empty()) std::filesystem::remove_all(site_, ignored);
    PageTest::TearDown();
  }

  // A file of the site, by its address below the site folder.
  std::filesystem::path site_file(const std::string& relative) const { return site_ / relative; }
  void make_file(const std::string& relative) const {
    std::filesystem::create_directories(site_file(relative).parent_path());
    std::ofstream(site_file(relative)) << "x";
  }
  bool exists(const std::string& relative) const { return std::filesystem::exists(site_file(relative)); }

  // A product row with these columns set (the others take their defaults);
  // its id.
  std::int32_t add_product(const std::vector<std::pair<std::string, Variant>>& columns) const {
    std::string names, marks;
    std::vector<Variant> values;
    for (const auto& [name, value] : columns) {
      names += (names.empty() ? "" : ", ") + name;
      marks += marks.empty() ? "?" : ", ?";
      values.push_back(value);
    }
    return static_cast<std::int32_t>(
        db().insert("INSERT INTO j_product (" + names + ") VALUES (" + marks + ")", values, "id"));
  }
  std::int32_t add_category(const std::string& sort_name, const std::string& csort_name = "",
                            const std::string& parent = "") const {
    return static_cast<std::int32_t>(db().insert(
        "INSERT INTO j_psort (sort_name, csort_name, \"sort\") VALUES (?, ?, ?)",
        {Variant(sort_name), Variant(csort_name), Variant(parent)}, "id"));
  }

  // The ids of j_product, ascending, as "1 2 3".
  std::string product_ids() const {
    std::string ids;
    for (auto row = db().query("SELECT id FROM j_product ORDER BY id"); !row.eof(); row.move_next()) {
      ids += (ids.empty() ? "" : " ") + text_of(row["id"]);
    }
    return ids;
  }

  PageResult page(const char* method, PageRequest request,
                  std::shared_ptr<host::SessionState> session = nullptr) const {
    request.site_root = site_;
    return run_page(method, request, std::move(session));
  }
  // The page with this query string and form (a form makes it a POST).
  PageResult open(const char* method, const TextPairs& query, const TextPairs& form = {},
                  std::shared_ptr<host::SessionState> session = nullptr) const {
    PageRequest request;
    request.query = query;
    request.form = form;
    return page(method, std::move(request), std::move(session));
  }

  std::filesystem::path site_;
};

}  // namespace lanteva::test_support
