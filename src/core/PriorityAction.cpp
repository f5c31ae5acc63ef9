#include "core/PriorityAction.h"

#include <utility>

PriorityAction::PriorityAction(int32_t priority_, ::Action action_) : priority(priority_), action(std::move(action_)) {}
