/*
 * Drives the dictionary page in-process and reaches its j_addr table directly. The page requests
 * go through run_page, while the storing and counting helpers bypass the page and its rules, so a
 * test can set up rows the page itself would refuse.
 */
#include "dictionary_page.h"


namespace lanteva::test_support {

PageResult DictionaryPageTest::open(const TextPairs& query) const {
  PageRequest request;
  request.query = query;
  return run_page("admin_city", request);
}

PageResult DictionaryPageTest::add(const TextPairs& query, TextPairs fields) const {
  PageRequest request;
  request.query = query;
  fields.emplace_back("ok", "添加");
  request.form = std::move(fields);
  return run_page("admin_city", request);
}

void DictionaryPageTest::store(const std::string& columns,
                               const std::vector<std::vector<std::string>>& rows) const {
  // One insert per row, so the given order becomes the age order; each row needs as many values as
  // columns names.
  for (const auto& row : rows) {
    std::string placeholders;
    db::Params params;
    for (const auto& value : row) {
      placeholders += placeholders.empty() ? "?" : ", ?";
      params.emplace_back(value);
    }
    db().execute("INSERT INTO j_addr (" + columns + ") VALUES (" + placeholders + ")", params);
  }
}

long DictionaryPageTest::stored_rows(const std::string& where, const db::Params& params) const {
  return CLng(db().scalar("SELECT COUNT(*) FROM j_addr WHERE " + where, params));
}

}  // namespace lanteva::test_support
