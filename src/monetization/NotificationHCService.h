#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"

namespace dw::game {

/// Keeps one repeating reminder of the game scheduled, replaced on every start.
class NotificationHCService : public dw::Component {
 public:
  static void Describe(dw::TypeBuilder<NotificationHCService>& type);

  /// Replaces the game's notifications with one reminder 8 hours from now, repeating every 6.5 hours.
  void PushNotif();
};

}  // namespace dw::game
