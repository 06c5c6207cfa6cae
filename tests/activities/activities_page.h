// Page tests of the activity pages: offers, consultations and replies put
// straight into their tables, and readers for what the lists write.
#pragma once

#include "platform/date_time.h"
#include "support/page_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lanteva::test_support {

class ActivitiesPageTest : public PageTest {
 protected:
  PageResult get(const char* method, const TextPairs& query) const {
    PageRequest request;
    request.query = query;
    return run_page(method, request);
  }
  PageResult post(const char* method, const TextPairs& query, const TextPairs& form) const {
    PageRequest request;
    request.query = query;
    request.form = form;
    return run_page(method, request);
  }

  // A posting time `minutes` after a fixed start, so later rows list first.
  static Variant at_minute(int minutes) {
    return Variant(*DateTime::from_parts(2024, 3, 1 + minutes / 1440, minutes / 60 % 24, minutes % 60));
  }

  long long add_offer(const std::string& titel, int minute = 0, const Variant& state = Variant::null(),
                      const std::string& kuojs = "课程") const {
    return db().insert(
        "INSERT INTO j_xiaoban (titel, kuojs, teid, j_name, namezhen, hitsbn, ftime, yuxtime, xz_open) "
        "VALUES (?, ?, 7, ' wang ', '王老师', 3, ?, ?, ?)",
        {Variant(titel), Variant(kuojs), at_minute(minute), at_minute(minute + 60 * 24 * 30), state}, "x_id");
  }
  // `count` offers, the newest last; their ids in insertion order.
  std::vector<long long> add_offers(int count) const {
    std::vector<long long> ids;
    for (int n = 0; n < count; ++n) ids.push_back(add_offer("offer" + std::to_string(n), n));
    return ids;
  }

  long long add_consultation(const std::string& title, int minute = 0, const Variant& state = Variant::null(),
                             const std::string& content = "问题") const {
    return db().insert(
        "INSERT INTO j_zx (title, content, name, j_id, lb, tel, email, ip, addtime, x_open) "
        "VALUES (?, ?, ' 李 ', 12, '数学', '021', 'a@example.com', '10.0.0.1', ?, ?)",
        {Variant(title), Variant(content), at_minute(minute), state}, "id");
  }
  long long add_reply(const std::string& zx_id, const std::string& text, const Variant& state = Variant::null(),
                      int minute = 0) const {
    return db().insert(
        "INSERT INTO j_zxh (zx_id, zt_id, z_content, z_namezhen, z_open, z_htime) VALUES (?, 12, ?, '张', ?, ?)",
        {Variant(zx_id), Variant(text), state, at_minute(minute)}, "id");
  }

  std::string column(const char* sql, long long id) const {
    return text_of(db().scalar(sql, {Variant(static_cast<std::int32_t>(id))}));
  }
  long rows_in(const char* table) const;
};

// What the page wrote ahead of its "<html>".
std::string before_html(const PageResult& page);
// The text between `from` (excluded) and the next `to`, or "" when absent.
std::string between(const std::string& text, const std::string& from, const std::string& to);
// How often `part` occurs.
int occurrences(const std::string& text, const std::string& part);
// The showpage readout "page/pages" ("3/3"), as the bar writes it.
std::string bar_readout(const std::string& body);
// The values of the tick boxes, in the order listed.
std::vector<std::string> ticked_values(const std::string& body);

}  // namespace lanteva::test_support
