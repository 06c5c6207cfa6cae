// The teacher list (zcls.asp) run in-process over a SQLite file of 1 000
// members, as the host runs it: one page life, the reply's GBK bytes at
// the end. What it measures is the page's own CPU, without sockets.
//
//   cmake --build build/release --target lanteva_bench && build/release/lanteva_bench
#include "frame/page_runner.h"
#include "platform/db/database.h"
#include "platform/host/scripting_context.h"
#include "server/configuration.h"
#include "server/start_up.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

using namespace lanteva;

std::filesystem::path seeded_site(int members) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lanteva-teacher-list-bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string connection = "sqlite:" + (folder / "lanteva.db").string();
  server::migrate_database(connection);
  // Half teachers, half students, newest first, as registration leaves them.
  db::Database::open(connection)->execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
      "INSERT INTO j_user (j_f_s, j_name, j_namezhen, sex, school, chenshi, addr, shenfen, writer, dateandtime, "
      "tj, rz, dldelet, zj) "
      "SELECT 1 + i % 2, 'user' || i, '会员' || i, i % 2, '第一中学', '苏州', '园区', '在校大学生', '80', "
      "'2024-03-05 14:20:00', i % 3, i % 5, 'open', i % 100 FROM n",
      {members});
  return folder;
}

void TeacherListPage(benchmark::State& state) {
  server::Configuration configuration;
  configuration.data = seeded_site(1000);
  server::resolve_defaults(configuration);
  const auto application = server::start_application(configuration);
  const auto sessions = server::start_session_store(configuration);

  std::size_t bytes = 0;
  for (auto _ : state) {
    auto context = std::make_shared<host::ScriptingContext>();
    context->application = application;
    context->request = std::make_shared<host::Request>();
    context->response = std::make_shared<host::Response>(nullptr, host::KeptText::none);  // as the host makes it
    context->server = std::make_shared<host::ServerUtility>(configuration.site, "/vemo/admin_denglu/");
    context->session = sessions->create();
    run_page(context, {"zcls"});
    const std::string reply = context->response->encoded_body();
    bytes += reply.size();
    benchmark::DoNotOptimize(reply.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(TeacherListPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
