// A page's actions by key: the request's "action" (or a button's caption)
// chooses one, compared exactly as sent, case and blanks included.
//
//   const frame::ActionTable<std::string (*)(db::Database&, const Request&)> actions = {
//       {"rz", verify_teacher}, {"tj", recommend_teacher}};
//   if (auto action = actions.find(request.action)) page.response.Write((*action)(db, request));
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace lanteva::frame {

template <class Action>
class ActionTable {
 public:
  ActionTable(std::initializer_list<std::pair<std::string_view, Action>> actions) : actions_(actions) {}

  // nullptr when no action has this key.
  const Action* find(std::string_view key) const {
    auto found = std::find_if(actions_.begin(), actions_.end(), [&](const auto& entry) { return entry.first == key; });
    return found == actions_.end() ? nullptr : &found->second;
  }

 private:
  std::vector<std::pair<std::string_view, Action>> actions_;
};

}  // namespace lanteva::frame
