#include "frame/signed_in.h"

#include <mutex>
#include <unordered_map>

namespace lanteva::frame {
namespace {

// Answers found in j_admin, kept while the database's change stamp stays
// the same: j_admin's triggers move it when a name, digest or level changes
// or an account goes. The key is what the session names (kind, id,
// login name, digest), so a session that signs out or in, or whose values
// change in a shared store, never meets another's answer; only a yes is kept.
class KeptAnswers {
 public:
  std::optional<std::string> level(const std::string& key, std::uint64_t stamp) {
    std::lock_guard lock(mutex_);
    const auto found = kept_.find(key);
    if (found == kept_.end() || found->second.stamp != stamp) return std::nullopt;
    return found->second.dj;
  }

  void keep(const std::string& key, std::uint64_t stamp, std::string dj) {
    std::lock_guard lock(mutex_);
    // A site has few accounts; this many keys are mostly out of date.
    if (kept_.size() >= most_kept) kept_.clear();
    kept_.insert_or_assign(key, Kept{stamp, std::move(dj)});
  }

 private:
  struct Kept {
    std::uint64_t stamp;
    std::string dj;
  };
  static constexpr std::size_t most_kept = 4096;
  std::mutex mutex_;
  std::unordered_map<std::string, Kept> kept_;
};

KeptAnswers& kept_answers() {
  static KeptAnswers answers;
  return answers;
}

std::string answer_key(char kind, std::int32_t id, const std::string& login_name, const std::string& digest) {
  std::string key{kind};
  key += std::to_string(id) + '\0' + login_name + '\0' + digest;
  return key;
}

// The account's level from what was kept, or else from j_admin (nullopt:
// no such account). The stamp is read before the row, so a change that
// lands while the row is read leaves the answer kept under an old stamp.
template <class Ask>
std::optional<std::string> account_level(db::Database& database, const std::string& key, Ask ask) {
  const std::optional<std::uint64_t> stamp = database.change_stamp();
  if (stamp) {
    if (auto kept = kept_answers().level(key, *stamp)) return kept;
  }
  std::optional<std::string> level = ask();
  if (level && stamp) kept_answers().keep(key, *stamp, *level);
  return level;
}

}  // namespace

// The session names the account by id, login name and digest, so a
// password change, rename or deletion ends it, and a new account given an
// old name never inherits its sessions.
std::optional<StaffAccount> signed_in_staff(db::Database& database, const host::SessionState& session) {
  const std::string login_name = text_of(session.get("admin__user"));
  const std::string digest = text_of(session.get("admin__pass"));
  const auto id = TryCLng(session.get("admin__id"));
  if (login_name.empty() || digest.empty() || !id) return std::nullopt;
  const auto level = account_level(database, answer_key('s', *id, login_name, digest), [&]() -> std::optional<std::string> {
    // The levels are tested here: an IN list makes SQLite build a table of
    // its values each time the statement runs, on every staff request.
    const db::RecordSet row =
        database.query("SELECT dj FROM j_admin WHERE id = ? AND juser = ? AND pass = ?", {*id, login_name, digest});
    if (row.eof()) return std::nullopt;
    std::string level = text_of(row["dj"]);
    if (level != "1" && level != "2" && level != "3") return std::nullopt;
    return level;
  });
  if (!level) return std::nullopt;
  return StaffAccount{*id, login_name, *level};
}

std::optional<AgentAccount> signed_in_agent(db::Database& database, const host::SessionState& session) {
  const std::string login_name = text_of(session.get("duser"));
  const std::string digest = text_of(session.get("dpass"));
  const Variant stored_id = session.get("duserid");
  const auto id = TryCLng(stored_id);
  if (login_name.empty() || digest.empty() || text_of(stored_id).empty() || !id) return std::nullopt;
  const auto level = account_level(database, answer_key('a', *id, login_name, digest), [&]() -> std::optional<std::string> {
    const db::RecordSet row = database.query("SELECT dj FROM j_admin WHERE id = ? AND dj = 'yes' AND pass = ? AND juser = ?",
                                             {*id, digest, Variant(login_name)});
    if (row.eof()) return std::nullopt;
    return text_of(row["dj"]);
  });
  if (!level) return std::nullopt;
  return AgentAccount{*id, login_name};
}

}  // namespace lanteva::frame
