#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class Collider;
}  // namespace dw

namespace dw::game {

class Demand;

/// The trigger volume on the ground that tells its demand when the player steps on and off.
class StandArea : public dw::Component {
 public:
  /// The demand it drives; its demand fills it in when the demand starts.
  dw::Ref<Demand> demand;

  /// Fields a scene may set: "demand".
  static void Describe(dw::TypeBuilder<StandArea>& type);

  void OnTriggerEnter(dw::Collider& other) override;
  void OnTriggerExit(dw::Collider& other) override;

  /// Sets the demand it drives.
  void SetDemand(dw::Ref<Demand> d);
};

}  // namespace dw::game
