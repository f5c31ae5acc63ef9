/*
 * Builds one list entry, moving the callable into it.
 */
#include "core/PriorityAction.h"

#include <utility>

namespace dw::game {

PriorityAction::PriorityAction(int32_t priority_, dw::game::Action action_) : priority(priority_), action(std::move(action_)) {}

}  // namespace dw::game
