#pragma once
#include <string>
#include <vector>

#include "core/Action.h"

namespace dw::game {

/// The subscriptions of one event key.
class TrackObject {
 public:
  /// A key with no subscriptions yet.
  explicit TrackObject(std::string key);

  /// Appends a subscription; `description` names the subscribed operation in log lines.
  void addAction(Action action, std::string description = "void Action()");
  /// The key this record belongs to.
  const std::string& getKey() const { return key; }

  /// Subscribed actions in subscription order; an empty one is a null entry.
  std::vector<Action> actionList;
  /// Text of each subscribed operation, parallel to `actionList`.
  std::vector<std::string> actionNames;
  std::string key;
};

}  // namespace dw::game
