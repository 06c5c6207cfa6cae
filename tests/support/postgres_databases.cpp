#include "support/postgres_databases.h"

#include "platform/variant.h"
#include "support/schema_template.h"
#include "support/temporary_folder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace lanteva::test_support {
namespace {

// From version 15 a new database is copied through the write-ahead log by
// default; with many tests creating theirs at once, copying the files is
// faster.
std::string file_copy_clause(db::Database& server) {
  static const bool has_strategies = CLng(server.scalar("SELECT current_setting('server_version_num')::int")) >= 150000;
  return has_strategies ? " STRATEGY FILE_COPY" : "";
}

// Made, opened, and a first connection made.
PostgresDatabase create_database(Tables tables) {
  const std::string server = postgres_test_uri();
  const std::string name = unique_name("lanteva_test_");
  auto maintenance = db::Database::open(server);
  maintenance->execute("CREATE DATABASE " + name +
                       (tables == Tables::every_table ? " TEMPLATE " + postgres_schema_template(server) : "") +
                       file_copy_clause(*maintenance));
  PostgresDatabase made{name, with_database_name(server, name), nullptr};
  made.database = db::Database::open(made.connection_string);
  made.database->scalar("SELECT 1");
  return made;
}

void drop_database(const std::string& name) {
  try {
    // FORCE: a server or store the test left running may still be connected.
    db::Database::open(postgres_test_uri())->execute("DROP DATABASE " + name + " WITH (FORCE)");
  } catch (const db::DbError& error) {
    ADD_FAILURE() << "could not drop the test database " << name << ": " << error.what();
  }
}

// One thread runs the creations and drops in the order they were asked for.
class DatabasePool : public ::testing::Environment {
 public:
  void test_started() { ++tests_started_; }

  PostgresDatabase take(Tables tables) {
    std::shared_future<PostgresDatabase> waiting;
    {
      std::lock_guard lock(mutex_);
      if (next_ && next_tables_ == tables) waiting = *next_;
      else if (next_) drop_later(*next_);
      next_.reset();
      if (tests_after_this_one() > 0) {
        next_ = make_later(tables);
        next_tables_ = tables;
      }
    }
    return waiting.valid() ? waiting.get() : create_database(tables);
  }

  void drop(std::string name) {
    std::lock_guard lock(mutex_);
    post([name = std::move(name)] { drop_database(name); });
  }

  // Before the program ends: the last drops, and the database made for a
  // test that never came.
  void TearDown() override {
    {
      std::lock_guard lock(mutex_);
      if (next_) drop_later(*next_);
      next_.reset();
      stopping_ = true;
      wake_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
  }

 private:
  int tests_after_this_one() const {
    return ::testing::UnitTest::GetInstance()->test_to_run_count() - tests_started_.load();
  }

  std::shared_future<PostgresDatabase> make_later(Tables tables) {
    auto task = std::make_shared<std::packaged_task<PostgresDatabase()>>([tables] { return create_database(tables); });
    post([task] { (*task)(); });
    return task->get_future().share();
  }

  // The queue runs in order, so the database is made by then (or failed).
  void drop_later(std::shared_future<PostgresDatabase> made) {
    post([made = std::move(made)] {
      try {
        const PostgresDatabase& unused = made.get();
        db::Database::close(unused.connection_string);  // as a test's own database is closed
        drop_database(unused.name);
      } catch (const db::DbError&) {  // never made: the test that waited for it reported why
      }
    });
  }

  void post(std::function<void()> job) {
    jobs_.push_back(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_all();
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::optional<std::shared_future<PostgresDatabase>> next_;
  Tables next_tables_ = Tables::none;
  bool stopping_ = false;
  std::thread worker_;
  std::atomic<int> tests_started_ = 0;
};

// The pool makes the next database only while tests are left to take it.
class StartCounter : public ::testing::EmptyTestEventListener {
 public:
  explicit StartCounter(DatabasePool& pool) : pool_(pool) {}
  void OnTestStart(const ::testing::TestInfo&) override { pool_.test_started(); }

 private:
  DatabasePool& pool_;
};

DatabasePool& pool() {
  static DatabasePool* const instance = [] {
    auto* made = new DatabasePool;
    ::testing::AddGlobalTestEnvironment(made);  // gtest owns both
    ::testing::UnitTest::GetInstance()->listeners().Append(new StartCounter(*made));
    return made;
  }();
  return *instance;
}

// Registered before the tests start, so that gtest tears it down.
[[maybe_unused]] const DatabasePool& registered = pool();

}  // namespace

PostgresDatabase take_postgres_database(Tables tables) { return pool().take(tables); }

void drop_postgres_database(std::string name) { pool().drop(std::move(name)); }

}  // namespace lanteva::test_support
