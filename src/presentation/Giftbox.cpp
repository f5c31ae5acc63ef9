#include "presentation/Giftbox.h"

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/physics/Collider.h"
#include "platform/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/object/Registry.h"
#include "platform/physics/RigidBody.h"
#include "platform/object/SceneObject.h"
#include "player/SkinChanger.h"
#include "presentation/SoundService.h"
#include "stock/MechanicManager.h"
#include "stock/PlayerConfiguration.h"

namespace dw::game {

void Giftbox::Describe(dw::TypeBuilder<Giftbox>& type) {
  type.Field("meshRenderer", &Giftbox::meshRenderer).Field("poofFX", &Giftbox::poofFX);
}

void Giftbox::OnStart() {
  const PlayerConfiguration& config = HCService::Players();
  const int worn = HCService::instance->dataService->currentColor;
  const int last = static_cast<int>(config.skinColors.size()) - 1;
  dw::Random& random = GetEngine().GetRandom();
  ColorIndex = random.RangeInclusive(0, last);
  // With a single colour there is nothing else to offer, so the box offers that one
  if (last >= 1) {
    while (ColorIndex == worn) ColorIndex = random.RangeInclusive(0, last);
  }
  meshRenderer->SetColor(config.GetColor(ColorIndex), 0);
  rigidbody = Owner().GetComponent<dw::RigidBody>();
  StartRoutine(Spawn(), "Spawn");
}

dw::Routine Giftbox::Spawn() {
  co_await dw::WaitSeconds{static_cast<double>(GetEngine().GetRandom().RangeInclusive(5, 19))};
  const dw::Vec3 box = GetTransform().Position();
  const dw::Vec3 player = HCService::instance->mechanicManager->playerObject->transform.Position();
  dw::Vec3 direction(player.x - box.x, 0.0f, player.z - box.z);
  // Straight above or below the player there is no horizontal way to go
  const float length = glm::length(direction);
  direction = length > 1e-5f ? direction / length : dw::Vec3(0.0f);
  rigidbody->AddForce(direction, dw::ForceMode::VelocityChange);
}

void Giftbox::OnCollisionEnter(dw::Collider& other) { Touched(other); }

void Giftbox::OnTriggerEnter(dw::Collider& other) { Touched(other); }

void Giftbox::Touched(dw::Collider& other) {
  // Several contacts may arrive before the box is gone at the end of the frame
  if (collected_ || !other.Owner().CompareTag("Player")) return;
  // A box missing its parts fails here, before the player is recoloured
  dw::ParticleEffect& burst = *poofFX;
  SkinChanger& skin = *HCService::instance->mechanicManager->skinChanger;
  collected_ = true;
  skin.SetNewColor(ColorIndex);
  burst.Owner().SetParent(nullptr, true);
  burst.Play();
  HCService::instance->soundService->PlaySoundAt(16, 1.0f, GetTransform().Position());
  GetEngine().Destroy(Owner());
}

}  // namespace dw::game
