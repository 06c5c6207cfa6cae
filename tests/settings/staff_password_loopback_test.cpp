// Through the real server: a staff member signs in, sets a Chinese password
// from the GBK form, and signs in with it again.
#include "frame/registry.h"
#include "platform/gbk.h"
#include "server/loopback.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva {
namespace {

using test_support::LoopbackServer;
using test_support::Visitor;

constexpr const char* digest_of_abc123 = "e99a18c428cb38d5f260853678922e03";
// 上海浦东 is C9 CF BA A3 C6 D6 B6 AB in code page 936.
constexpr const char* digest_of_shanghai_pudong = "79fc96a6b51d18764a774e778d7a7dc1";

class StaffPasswordLoopbackTest : public test_support::MigratedEngineTest {};

TEST_P(StaffPasswordLoopbackTest, AChinesePasswordPostedInGbkIsStoredAsItsDigestAndSignsIn) {
  const long long li = db().insert("INSERT INTO j_admin (juser, pass, dj) VALUES ('小李', ?, '2')",
                                   {Variant(digest_of_abc123)}, "id");
  LoopbackServer server(component_registry(), connection_string());

  Visitor staff(server.port());
  const std::string name = percent_encode_gbk("小李");
  staff.post("/vemo/admin_denglu/login.asp", "username=" + name + "&password=abc123");
  ASSERT_FALSE(staff.cookie.empty());

  const auto saved =
      staff.post("/vemo/admin_denglu/admin_admin.asp?action=save&id=" + std::to_string(li),
                 "username=" + name + "&password=%C9%CF%BA%A3%C6%D6%B6%AB&B1=" + percent_encode_gbk("提交"));
  EXPECT_EQ(saved.result_int(), 200);
  EXPECT_NE(test_support::text_of_gbk(saved).find("修改成功！返回"), std::string::npos);
  EXPECT_EQ(
      text_of(db().scalar("SELECT pass FROM j_admin WHERE id = ?", {Variant(static_cast<std::int32_t>(li))})),
      digest_of_shanghai_pudong);

  Visitor again(server.port());
  again.post("/vemo/admin_denglu/login.asp", "username=" + name + "&password=" + percent_encode_gbk("上海浦东"));
  const auto own_page = again.get("/vemo/admin_denglu/admin_admin.asp");
  EXPECT_EQ(own_page.result_int(), 200);
  EXPECT_NE(test_support::text_of_gbk(own_page).find("value=\"小李\" readonly>"), std::string::npos);
}

LANTEVA_ON_BOTH_ENGINES(StaffPasswordLoopbackTest);

}  // namespace
}  // namespace lanteva
