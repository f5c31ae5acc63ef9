#pragma once
#include <cstdint>

#include "core/Action.h"

/// One start-up action with its priority; higher runs first.
class PriorityAction {
 public:
  /// An entry of the start-up list.
  PriorityAction(int32_t priority, ::Action action);

  /// The priority the entry was inserted with.
  int32_t Priority() const { return priority; }
  /// The operation to run.
  const ::Action& Action() const { return action; }

  int32_t priority = 0;
  ::Action action;
};
