#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Action.h"
#include "core/PriorityAction.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"

namespace dw::game {

/// The ordered start-up action list of the service hub.
class PriorityActions : public dw::Component {
 public:
  static void Describe(dw::TypeBuilder<PriorityActions>& type);

  /// Entries, highest priority first; among equal priorities the latest inserted first.
  std::unique_ptr<std::vector<PriorityAction>> list = std::make_unique<std::vector<PriorityAction>>();

  /// Adds one action at its place in the order.
  void Insert(Action action, int32_t priority);
  /// Schedules the six start-up actions of the hub, runs every entry in order, then empties the list.
  void ExecuteActions();
};

}  // namespace dw::game
