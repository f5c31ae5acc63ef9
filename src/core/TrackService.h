#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Action.h"
#include "core/TrackObject.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"

namespace dw::game {

/// The named event bus: actions subscribed under a text key run when the key is fired.
class TrackService : public dw::Component {
 public:
  static void Describe(dw::TypeBuilder<TrackService>& type);

  /// One record per key, in order of first subscription; absent until PrepareTrackService.
  std::unique_ptr<std::vector<TrackObject>> trackList;

  /// Drops every key and subscription.
  void PrepareTrackService();
  /// Adds `action` at the end of the list of key `s`; `description` names it in log lines.
  void Subscribe(const std::string& s, Action action, std::string description = "void Action()");
  /// Runs every action subscribed under `s`, in order.
  void Fire(const std::string& s);
  /// Removes empty entries from every key's list.
  void RemoveNullSubscriptions();
  /// The record of key `s`, or nullptr.
  TrackObject* findWithKey(const std::string& s);
};

}  // namespace dw::game
