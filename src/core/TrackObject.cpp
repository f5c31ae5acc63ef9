/*
 * Stores each action and its description in one step, so equal indexes in both vectors match.
 */
#include "core/TrackObject.h"

#include <utility>

namespace dw::game {

TrackObject::TrackObject(std::string key_) : key(std::move(key_)) {}

void TrackObject::addAction(Action action, std::string description) {
  actionList.push_back(std::move(action));
  actionNames.push_back(std::move(description));
}

}  // namespace dw::game
