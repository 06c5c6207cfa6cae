// Page tests of the settings and staff pages: accounts in j_admin and a
// visitor signed in as one of them.
#pragma once

#include "platform/host/session.h"
#include "support/back_office.h"
#include "support/page_fixture.h"

#include <memory>
#include <string>

namespace lanteva::test_support {

class SettingsPageTest : public PageTest {
 protected:
  // A j_admin row; its id.
  long long add_account(const std::string& login_name, const std::string& level,
                        const Variant& rights = Variant::null()) {
    return add_staff_account(db(), login_name, level, "pw", rights);
  }

  std::shared_ptr<host::SessionState> signed_in_as(const std::string& login_name) const {
    return staff_session(db(), login_name);
  }

  // Every account as "id juser pass dj lmid NewsSL" lines, to show that a
  // request changed nothing.
  std::string accounts() const {
    std::string rows;
    auto row = db().query("SELECT id, juser, pass, dj, lmid, NewsSL FROM j_admin ORDER BY id");
    for (; !row.eof(); row.move_next()) {
      for (const char* column : {"id", "juser", "pass", "dj", "lmid", "NewsSL"}) {
        rows += text_of(row[column]) + " ";
      }
      rows += "\n";
    }
    return rows;
  }
};

}  // namespace lanteva::test_support
