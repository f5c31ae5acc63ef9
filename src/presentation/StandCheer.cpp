/*
 * Celebrates a filled stand with a burst, a sound and a vibration, each skipped on its own when
 * its part is absent. OnStart creates vibration_ only outside the editor, so Cheer's null test on
 * it also covers the editor. The count goes up even if nothing plays.
 */
#include "presentation/StandCheer.h"

#include "core/HCService.h"
#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/render/ParticleEffect.h"
#include "presentation/SoundService.h"

namespace dw::game {

void StandCheer::Describe(dw::TypeBuilder<StandCheer>& type) {
  type.Field("burst", &StandCheer::burst)
      .Field("sound", &StandCheer::sound)
      .Field("tickMilliseconds", &StandCheer::tickMilliseconds)
      .Field("height", &StandCheer::height)
      .Check([](const StandCheer& cheer, dw::LoadContext& context) {
        if (cheer.sound < 0 || cheer.sound >= SoundService::kClipCount) context.FailAt("sound", "must be a sound index of the clip table");
        if (cheer.tickMilliseconds < 0) context.FailAt("tickMilliseconds", "must not be negative");
      });
}

void StandCheer::OnStart() {
  // The phone buzzes outside the editor only, like the tool's hits
  if (!GetEngine().GetDevice().IsEditor()) vibration_ = std::make_unique<Vibration1>(GetEngine());
}

void StandCheer::Cheer(const dw::Vec3& stand) {
  ++cheers_;
  if (burst) {
    // Moved before Play so the burst starts over this stand and not the previous one.
    burst->Owner().transform.SetPosition(stand + dw::Vec3(0.0f, height, 0.0f));
    burst->Play();
  }
  if (HCService::instance && HCService::instance->soundService) HCService::instance->soundService->PlaySound(sound);
  // A tick of 0 passes the load check and turns the vibration off.
  if (vibration_ && tickMilliseconds > 0) vibration_->Vibrate(tickMilliseconds);
}

}  // namespace dw::game
