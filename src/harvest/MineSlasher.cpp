/*
 * Runs swings as a two-state loop driven by the frame callback. While idle, a sphere is swept
 * ahead; a hit tagged "Seed" together with free backpack space raises the animator's "OnAction"
 * flag, arms the hand and clears slash_Ready. From then on the animator's normalized time decides
 * when the swing ends, and SlashRefresh resets the state so that the next frame can sweep again.
 * The sweep only picks the tool for the target's kind and harvests nothing itself.
 */
#include "harvest/MineSlasher.h"

#include <cmath>
#include <string>

#include "core/HCService.h"
#include "harvest/Hand.h"
#include "harvest/Seed.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/DebugDraw.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"

namespace dw::game {
namespace {

// The editor's drawing of the sweep
constexpr Color kSweepColor{0.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

MineSlasher::MineSlasher() = default;
MineSlasher::~MineSlasher() = default;

void MineSlasher::Describe(TypeBuilder<MineSlasher>& type) {
  type.Field("SlashSpeedEachSecond", &MineSlasher::SlashSpeedEachSecond)
      .Field("MaxLength", &MineSlasher::MaxLength)
      .Field("SphereCastRadius", &MineSlasher::SphereCastRadius)
      .Field("SlashStrenght", &MineSlasher::SlashStrenght)
      .Field("handOfPlayer", &MineSlasher::handOfPlayer)
      .Check([](const MineSlasher& slasher, LoadContext& context) {
        if (slasher.MaxLength < 0.0f) context.FailAt("MaxLength", "must not be negative");
        if (slasher.SphereCastRadius <= 0.0f) context.FailAt("SphereCastRadius", "must be above zero");
      });
}

void MineSlasher::OnStart() {
  animator = Owner().GetComponent<Animator>();
  slash_Ready = true;
  leftSide = Vec3(0.5f, 0.0f, 0.5f);
  rightSide = Vec3(-0.5f, 0.0f, 0.5f);
  forwardSide = Vec3(0.0f, 0.0f, 0.7f);
}

void MineSlasher::OnFrame(float deltaTime) {
  (void)deltaTime;
  // The editor shows the sweep's reach: a wire sphere at the far end of where it looks
  const Transform& placement = GetTransform();
  Debug(GetEngine()).WireSphere(placement.Position() + placement.TransformDirection(forwardSide) * MaxLength,
                                SphereCastRadius, kSweepColor);
  if (slash_Ready) SlashAction();
  if (!animator->GetBool("OnAction")) return;
  const float t = animator->GetCurrentStateNormalizedTime(0);
  // The whole-number bound catches a loop whose fraction jumped past 0.8 between two frames
  const bool pastBound = t > static_cast<float>(refreshBugFix);
  // The whole part of the normalized time counts loops, so fmod leaves the position within the
  // current one: 2.85 gives 0.85, which is past 0.8 and ends the swing.
  const bool pastSwing = std::fmod(t, 1.0f) > 0.8f;
  if ((pastBound || pastSwing) && !slash_Ready) {
    Log::Info("Garip yer triggerlandı" + std::to_string(refreshBugFix));
    SlashRefresh();
    // The bound moves to the next whole loop: a swing ended at 2.85 sets it to 3.
    refreshBugFix = static_cast<int>(std::trunc(t)) + 1;
  }
}

void MineSlasher::SetSlashStrenght(int ss1, int ss2) { handOfPlayer->SetSlashStrenght(ss1, ss2); }

void MineSlasher::SlashAction() {
  hitList.clear();
  const Vec3 origin = GetTransform().Position();
  const Vec3 direction = GetTransform().Forward();
  Debug(GetEngine()).Ray(origin, direction, kSweepColor);
  const std::vector<SweepHit> hits = Physics(GetEngine()).SphereCastAll(origin, SphereCastRadius, direction, MaxLength);
  hitList.insert(hitList.end(), hits.begin(), hits.end());

  SeedFound = false;
  // The first tagged hit settles the tool, even when others follow. Seed takes the tag off a
  // drained node, so such a node is passed over here.
  for (const SweepHit& hit : hitList) {
    if (hit.collider == nullptr || !hit.collider->Owner().CompareTag("Seed")) continue;
    SeedFound = true;
    firstSeedType = Ref<Seed>(hit.collider->Owner().GetComponent<Seed>())->stockSourceType;
    break;
  }
  // With a full backpack slash_Ready stays true, so the sweep simply repeats on the next frame.
  if (!SeedFound || !HCService::instance->mechanicManager->backpack->CheckFreeSpace()) return;

  animator->SetBool("OnAction", true);
  handOfPlayer->isActive = true;
  slash_Ready = false;
  handOfPlayer->SetHand(firstSeedType);
  SlashStopOptimizaiton = true;
}

// Keeps "OnAction", the hand's isActive and slash_Ready in step with SlashAction. If only
// slash_Ready were set, OnFrame would sweep during a swing; if only "OnAction" were cleared, it
// would neither sweep nor end one.
void MineSlasher::SlashRefresh() {
  animator->SetBool("OnAction", false);
  handOfPlayer->isActive = false;
  handOfPlayer->ClearHand();
  handOfPlayer->ClearList();
  slash_Ready = true;
}

}  // namespace dw::game
