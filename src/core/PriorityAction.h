#pragma once
#include <cstdint>

#include "core/Action.h"

namespace dw::game {

/// One start-up action with its priority; higher runs first.
class PriorityAction {
 public:
  /// An entry of the start-up list.
  PriorityAction(int32_t priority, dw::game::Action action);

  /// The priority the entry was inserted with.
  int32_t Priority() const { return priority; }
  /// The operation to run.
  const dw::game::Action& Action() const { return action; }

  int32_t priority = 0;
  dw::game::Action action;
};

}  // namespace dw::game
