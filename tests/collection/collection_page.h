// Driving the collection page in-process on both engines, with one site's
// application values kept across the requests of a test.
#pragma once

#include "support/page_fixture.h"

#include "platform/date_time.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lanteva::test_support {

using Cells = std::vector<std::string>;

// Holds the program's clock at a given time for the test's length.
class FixedClock {
 public:
  explicit FixedClock(DateTime at);
  ~FixedClock();
  void set(DateTime at, int millisecond = 0);

 private:
  ClockReading at_;
};

DateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

class CollectionPageTest : public PageTest {
 protected:
  void SetUp() override;

  // admin_caijie.asp with these keys; a form makes it a POST.
  PageResult open(const TextPairs& query, const TextPairs& form = {},
                  const TextPairs& server_variables = {}) const;
  // A member by name on a component of this site, as one request.
  PageResult call(const char* method, const TextPairs& query = {}) const;

  // A row of J_NC_NewsItem with these columns set; returns its id.
  std::int32_t add_item(const std::string& name, std::int32_t channel = 0, std::int32_t column = 0,
                        std::int32_t stop_item = 0) const;
  void add_channel(std::int32_t id, const std::string& lm, const std::string& lm2 = "") const;
  long items() const;

  std::shared_ptr<host::Application> application_;
  bool fetch_from_loopback_ = false;  // for pages that fetch from a fixture server
  std::chrono::milliseconds fetch_deadline_ = std::chrono::seconds(60);
  std::shared_ptr<host::SessionState> session_;
};

// The cells of each item row of the list (text, tags stripped).
std::vector<Cells> item_rows(const std::string& body);
// The page's text after the menu and before the closing tags.
std::string view_of(const std::string& body);

}  // namespace lanteva::test_support
