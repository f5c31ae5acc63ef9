/*
 * Delivers named events to the actions subscribed under the same key. PrepareTrackService must run
 * before the first Subscribe, and running it again discards all subscriptions; Fire without it
 * only logs. Keys are found by a linear search for the exact text.
 */
#include "core/TrackService.h"

#include <stdexcept>
#include <utility>

#include "platform/base/Log.h"
#include "platform/object/Registry.h"

namespace dw::game {

void TrackService::Describe(dw::TypeBuilder<TrackService>& type) { (void)type; }

void TrackService::PrepareTrackService() { trackList = std::make_unique<std::vector<TrackObject>>(); }

// The pointer refers into trackList, so it is good only until a new key is added or the list is
// replaced.
TrackObject* TrackService::findWithKey(const std::string& s) {
  if (!trackList) return nullptr;
  for (TrackObject& track : *trackList) {
    if (track.key == s) return &track;
  }
  return nullptr;
}

void TrackService::Subscribe(const std::string& s, Action action, std::string description) {
  if (!trackList) throw std::logic_error("TrackService.Subscribe(\"" + s + "\") before PrepareTrackService: reset the bus first");
  if (TrackObject* track = findWithKey(s)) {
    track->addAction(std::move(action), std::move(description));
    return;
  }
  TrackObject track(s);
  track.addAction(std::move(action), std::move(description));
  trackList->push_back(std::move(track));
}

void TrackService::RemoveNullSubscriptions() {
  if (!trackList) return;
  for (TrackObject& track : *trackList) {
    std::vector<Action> actions;
    std::vector<std::string> names;
    for (size_t i = 0; i < track.actionList.size(); ++i) {
      if (!track.actionList[i]) continue;
      actions.push_back(std::move(track.actionList[i]));
      // Moves the name along with its action, so index i still pairs the two after gaps close; a
      // missing name gets the default text.
      names.push_back(i < track.actionNames.size() ? std::move(track.actionNames[i]) : std::string("void Action()"));
    }
    track.actionList = std::move(actions);
    track.actionNames = std::move(names);
  }
}

void TrackService::Fire(const std::string& s) {
  // Calling an empty std::function throws, so null entries are removed before delivery.
  RemoveNullSubscriptions();
  TrackObject* track = findWithKey(s);
  dw::Log::Info(s + " is Fired");
  if (track == nullptr) return;
  // Copies: an action may not change the list, but a copy keeps the delivery safe if one does
  const std::vector<Action> actions = track->actionList;
  const std::vector<std::string> names = track->actionNames;
  for (size_t i = 0; i < actions.size(); ++i) {
    dw::Log::Info(names[i] + " is triggered by " + s);
    // An exception from one action leaves the later ones unrun.
    actions[i]();
  }
}

}  // namespace dw::game
