/*
 * Mirrors the Demand on the same object as a filled ring and a short bounce. OnStart prepares one
 * mesh for each fill level, and OnFrame turns filled / required into an index into those meshes.
 * The bounce runs on its own clock, bounce_, where a negative value means idle.
 */
#include "presentation/StandRing.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "production/Demand.h"

namespace dw::game {

void StandRing::Describe(dw::TypeBuilder<StandRing>& type) {
  type.Field("ring", &StandRing::ring)
      .Field("steps", &StandRing::steps)
      .Field("bounceTime", &StandRing::bounceTime)
      .Field("bounceSize", &StandRing::bounceSize)
      .Check([](const StandRing& stand, dw::LoadContext& context) {
        if (stand.steps < 1) context.FailAt("steps", "must be at least 1");
        // Written as a negated comparison so that NaN is refused too; bounceTime is a divisor in
        // OnFrame.
        if (!(stand.bounceTime > 0.0f)) context.FailAt("bounceTime", "must be above 0 seconds");
      });
}

void StandRing::OnStart() {
  demand_ = Owner().GetComponent<Demand>();
  if (!ring || !ring->GetMesh()) return;
  // Every ring fills from the same side on screen, however its stand is turned
  ring->GetTransform().SetRotation(dw::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Every shade is made once: the renderer builds each shape the first time it is shown
  const std::shared_ptr<dw::Mesh> base = ring->GetMesh();
  shapes_.clear();
  // Both ends are included, so 40 steps make 41 meshes, from fill 0 to fill 1. Keep steps
  // unchanged after this, as OnFrame uses it to index them.
  for (int i = 0; i <= steps; ++i) {
    shapes_.push_back(base->WithNumber("fill", static_cast<float>(i) / static_cast<float>(steps)));
  }
}

float StandRing::Shown() const {
  return shown_ < 0 ? 0.0f : static_cast<float>(shown_) / static_cast<float>(steps);
}

void StandRing::OnFrame(float deltaTime) {
  if (!demand_ || !ring || shapes_.empty()) return;
  const Demand& demand = *demand_;
  // A demand that requires nothing shows an empty ring and avoids a division by zero. The clamp
  // keeps the index within shapes_ even when more is filled than required.
  const float share = demand.requiredStock > 0
                          ? std::clamp(static_cast<float>(demand.filledStock) / static_cast<float>(demand.requiredStock), 0.0f, 1.0f)
                          : 0.0f;
  // With 40 steps, 3 of 8 items give 0.375 * 40 = 15, the mesh with fill 0.375.
  const int shade = static_cast<int>(std::lround(share * static_cast<float>(steps)));
  if (shade != shown_) {
    ring->SetMesh(shapes_[static_cast<size_t>(shade)]);
    shown_ = shade;
  }
  if (demand.filledStock != lastFilled_) {
    // Only a rise starts a bounce, and one during a bounce restarts it; a drop is just recorded,
    // so the next rise is measured from the lower count.
    if (demand.filledStock > lastFilled_) bounce_ = 0.0f;
    lastFilled_ = demand.filledStock;
  }
  if (bounce_ < 0.0f) return;
  bounce_ += deltaTime;
  const float t = std::min(bounce_ / bounceTime, 1.0f);
  // A quick swell that settles back with a small undershoot
  const float swell = std::sin(t * 3.14159265f * 1.5f) * (1.0f - t);
  // Height stays at 1 while x and z swell. With bounceSize 0.15, t = 1/3 gives a swell of 0.67 and
  // a scale of 1.10; t = 5/6 gives about -0.12 and 0.98.
  ring->GetTransform().SetLocalScale(dw::Vec3(1.0f + bounceSize * swell, 1.0f, 1.0f + bounceSize * swell));
  if (t >= 1.0f) {
    ring->GetTransform().SetLocalScale(dw::Vec3(1.0f));
    bounce_ = -1.0f;
  }
}

}  // namespace dw::game
