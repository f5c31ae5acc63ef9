#pragma once
// A filled stand cheers: a golden burst over the stand, a chime and a short tick of the phone, so
// finishing a step feels like one. The island's progress bar asks for it on each step it counts.
#include <memory>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "presentation/Vibration1.h"

namespace dw {
class ParticleEffect;
}  // namespace dw

namespace dw::game {

/// The celebration of a filled stand: burst, sound and haptic tick at a place on the island.
class StandCheer : public dw::Component {
 public:
  /// The burst moved to the stand and played.
  dw::Ref<dw::ParticleEffect> burst;
  /// Sound index of the chime.
  int sound = 17;
  /// Milliseconds of the haptic tick.
  int tickMilliseconds = 30;
  /// Metres above the stand where the burst starts.
  float height = 0.6f;

  /// Fields a scene sets: "burst", "sound", "tickMilliseconds", "height".
  static void Describe(dw::TypeBuilder<StandCheer>& type);

  /// Gets the phone's vibrator, as the tool does.
  void OnStart() override;

  /// Cheers at a stand standing at `stand`.
  void Cheer(const dw::Vec3& stand);
  /// How many cheers played since start.
  int Cheers() const { return cheers_; }

 private:
  std::unique_ptr<Vibration1> vibration_;
  int cheers_ = 0;
};

}  // namespace dw::game
