#include "monetization/GiftBoxFlying.h"

#include "core/HCService.h"
#include "monetization/AdManagerService.h"
#include "persistence/DataService.h"
#include "platform/physics/Collider.h"
#include "platform/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/object/Registry.h"
#include "platform/physics/RigidBody.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "player/Movement.h"
#include "player/SkinChanger.h"
#include "presentation/SoundService.h"
#include "stock/MechanicManager.h"
#include "stock/PlayerConfiguration.h"

namespace dw::game {

namespace {

constexpr int kShortestWait = 10;
constexpr int kLongestWait = 24;
constexpr int kRewardSound = 16;

}  // namespace

void GiftBoxFlying::Describe(TypeBuilder<GiftBoxFlying>& type) {
  type.Field("particle", &GiftBoxFlying::particle)
      .Field("parachute", &GiftBoxFlying::parachute)
      .Field("meshRenderer", &GiftBoxFlying::meshRenderer)
      .Field("canvasGift", &GiftBoxFlying::canvasGift)
      .Method("WatchAd", &GiftBoxFlying::WatchAd)
      .Method("GetReward", &GiftBoxFlying::GetReward);
}

void GiftBoxFlying::OnCreate() {
  // Contacts of the first physics step can come before the start call
  rb = Owner().GetComponent<RigidBody>();
  // Scene files cannot bind operations, so the button is wired here; the canvas starts hidden
  UiButton* button = canvasGift->GetComponentInChildren<UiButton>(true);
  if (button == nullptr) {
    throw MissingReference("GiftBoxFlying: the canvas '" + canvasGift->Path() + "' has no UiButton to offer the ad");
  }
  button->AddListener([self = Ref<GiftBoxFlying>(this)] { self->WatchAd(); });
}

void GiftBoxFlying::OnStart() {
  const PlayerConfiguration& config = HCService::Players();
  const int worn = HCService::instance->dataService->currentColor;
  const int last = static_cast<int>(config.skinColors.size()) - 1;
  Random& random = GetEngine().GetRandom();
  ColorIndex = random.RangeInclusive(0, last);
  // With a single colour there is nothing else to offer, so the box offers that one
  if (last >= 1) {
    while (ColorIndex == worn) ColorIndex = random.RangeInclusive(0, last);
  }
  meshRenderer->SetColor(config.GetColor(ColorIndex), 0);
  rb = Owner().GetComponent<RigidBody>();
  StartRoutine(Spawn(), "Spawn");
}

Routine GiftBoxFlying::Spawn() {
  co_await WaitSeconds{static_cast<double>(GetEngine().GetRandom().RangeInclusive(kShortestWait, kLongestWait))};
  rb->SetUseGravity(true);
}

void GiftBoxFlying::OnCollisionEnter(Collider& other) {
  if (other.Owner().CompareTag("Player")) {
    canvasGift->SetActive(true);
    if (rb->isKinematic) return;
    if (RigidBody* player = other.AttachedBody()) player->AddForce(Vec3(kPushForce, 0.0f, 0.0f), ForceMode::Force);
    return;
  }
  // The box lands once, on the first thing it meets that is not the player
  if (rb->isKinematic) return;
  parachute->SetActive(false);
  particle->Play();
  rb->SetKinematic(true);
}

void GiftBoxFlying::OnCollisionExit(Collider& other) {
  if (other.Owner().CompareTag("Player")) canvasGift->SetActive(false);
}

void GiftBoxFlying::WatchAd() { HCService::instance->adService->ShowReward(); }

void GiftBoxFlying::GetReward() {
  // A second reward before the box is gone at the end of the frame gives nothing
  if (rewarded_) return;
  ParticleEffect& burst = *particle;
  Movement* player = GetEngine().FindObjectOfType<Movement>();
  if (player == nullptr) throw MissingReference("GiftBoxFlying: there is no player (Movement) in the scene to reward");
  SkinChanger& skin = *HCService::instance->mechanicManager->skinChanger;
  rewarded_ = true;
  burst.Stop();
  burst.GetTransform().SetPosition(player->GetTransform().Position() + Vec3(0.0f, kRewardHeight, 0.0f));
  burst.Owner().SetParent(nullptr, true);
  burst.SetDestroyOnStop(true);
  burst.Play();
  skin.SetNewColor(ColorIndex);
  HCService::instance->soundService->PlaySound(kRewardSound);
  GetEngine().Destroy(Owner());
}

}  // namespace dw::game
