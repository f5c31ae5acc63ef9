/*
 * Runs a machine's life in its island chain and its conversion cycle. The chain calls decide
 * whether it is hidden, waiting to be built or already built, and RefreshStatus turns that state
 * and ConverterLevel into which demands and pile are shown. The upgrade demand's finish leads
 * through UpgradeConverter to UpgradeDone, which raises and stores the level. The deposit demand's
 * ready event starts ConvertingProcess, which ends by calling TryConvert again and so works
 * through the deposited items one at a time. OnStart must have wired the demands before either
 * event can arrive here.
 */
#include "production/Converter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/HCService.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/physics/Collider.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/render/ParticleEffect.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "presentation/SoundService.h"
#include "production/ConverterAnim.h"
#include "production/ConverterConfiguration.h"
#include "production/Demand.h"
#include "stock/MechanicManager.h"
#include "stock/Stock.h"
#include "stock/StockHolder.h"
#include "stock/Stockpile.h"

namespace dw::game {

namespace {

/// Where the machine model sits under the converter's object.
const dw::Vec3 kModelPosition(-0.19f, 0.0f, -0.15f);
/// Distance from the player at which a finished product is no longer heard.
constexpr float kHearingDistance = 10.0f;
/// Sound of a finished board, and of any other finished product.
constexpr int kBoardSound = 6;
constexpr int kProductSound = 15;
/// Sound of a build or upgrade.
constexpr int kBuildSound = 5;

/// Whether the object, or an object above it, is about to be destroyed.
bool DestroyRequested(const dw::SceneObject& object) {
  for (const dw::SceneObject* o = &object; o != nullptr; o = o->Parent()) {
    if (o->IsDestroyRequested()) return true;
  }
  return false;
}

}  // namespace

// Scenes and callers by name depend on these strings, so renaming a member here does not rename it
// for them.
void Converter::Describe(dw::TypeBuilder<Converter>& type) {
  type.Field("input_stock", &Converter::input_stock)
      .Field("output_stock", &Converter::output_stock)
      .Field("depositDemand", &Converter::depositDemand)
      .Field("upgradeDemand", &Converter::upgradeDemand)
      .Field("stockpile", &Converter::stockpile)
      .Field("stockHolder", &Converter::stockHolder)
      .Field("buildFX", &Converter::buildFX)
      .Field("ConverterLevel", &Converter::ConverterLevel)
      .Method("ChainAvailable", &Converter::ChainAvailable)
      .Method("ChainCompleted", &Converter::ChainCompleted)
      .Method("LoadCompletedChain", &Converter::LoadCompletedChain)
      .Method("LockChain", &Converter::LockChain)
      .Method("RefreshStatus", &Converter::RefreshStatus)
      .Method("UpgradeConverter", &Converter::UpgradeConverter)
      .Method("TryConvert", &Converter::TryConvert);
}

void Converter::OnCreate() { meshFilter = Owner().GetComponent<dw::MeshFilter>(); }

void Converter::OnStart() {
  isConverting = false;
  meshCreated = false;
  const dw::Ref<Converter> self(this);
  upgradeDemand->SetEventOnFinish([self] { self->UpgradeConverter(); });
  // The level is whatever the field holds before the stored one is read below; at the default 0
  // this is the build cost. RefreshStatus sets no cost at level 0, so the build demand relies on
  // this line.
  upgradeDemand->SetRequirement(input_stock, HCService::Converters().GetConverterUpgradeCost(input_stock, ConverterLevel));
  depositDemand->SetEventOnConvertReady([self] { self->TryConvert(); });
  depositDemand->eventToTriggerDepositt.Subscribe([self](dw::SceneObject& obj) { self->RefreshStockHolder(obj); },
                                                  dw::Ref<dw::Object>(this));
  ConverterLevel = StoredLevel();
  stockHolder->SetValues(input_stock);
}

// Level 0 makes RefreshStatus take its unbuilt branch: pile and deposit demand off, upgrade demand
// on as the build demand.
void Converter::ChainAvailable() {
  locked_ = false;
  ConverterLevel = 0;
  dw::Log::Info(Owner().Name() + " Converter Available");
  RefreshStatus();
}

// The lock is cleared first because RefreshStatus, reached through UpgradeDone, returns early
// while it is set. The chain continues last, when the machine stands and its level is stored.
void Converter::ChainCompleted() {
  locked_ = false;
  dw::Log::Info(Owner().Name() + " Converter Chain Completed");
  UpgradeDone();
  HCService::instance->mechanicManager->levelManager->ChainContinue();
}

void Converter::LoadCompletedChain() {
  locked_ = false;
  dw::Log::Info(Owner().Name() + " Converter Loaded");
  // The chain has passed this converter, so it is built even when the stored level says otherwise;
  // at level 0 its build demand would complete the chain a second time
  ConverterLevel = std::max(StoredLevel(), 1);
  // Goes around UpgradeDone, so nothing is played, raised or written. The model must exist before
  // the flag is coloured, since CreateMesh sets converterAnim.
  CreateMesh();
  RefreshStatus();
  if (converterAnim) converterAnim->SetColorOfFlag(ConverterLevel);
}

void Converter::LockChain() {
  locked_ = true;
  dw::Log::Info(Owner().Name() + " Converter Locked");
  stockpile->Owner().SetActive(false);
  depositDemand->SetOnline(false);
  upgradeDemand->SetOnline(false);
}

// Only the step from level 0 passes through ChainCompleted, so later upgrades do not move the
// chain on again.
void Converter::UpgradeConverter() {
  dw::Log::Info("UpgradeCalled");
  if (ConverterLevel != 0) {
    UpgradeDone();
  } else {
    ChainCompleted();
  }
}

void Converter::UpgradeDone() {
  HCService::instance->soundService->PlaySoundAt(kBuildSound, 1.0f, GetTransform().Position());
  if (buildFX) buildFX->Play();
  // Raised before the calls below, which all read the new level: a build goes from 0 to 1, stores
  // 1, then takes the deposit limit, next cost and flag colour of level 1.
  ConverterLevel += 1;
  HCService::Data().SetConverterLevel(input_stock, ConverterLevel);
  CreateMesh();
  RefreshStatus();
  // A converter of another input kind has no model to colour
  if (converterAnim) converterAnim->SetColorOfFlag(ConverterLevel);
}

void Converter::CreateMesh() {
  // Later upgrades keep the first model and change only its flag colour.
  if (meshCreated) return;
  if (dw::Collider* collider = Owner().GetComponent<dw::Collider>()) collider->SetEnabled(true);
  if (const auto prefab = HCService::Converters().GetPrefab(input_stock)) {
    dw::SceneObject& model = GetEngine().Instantiate(*prefab, &Owner());
    model.transform.SetLocalPosition(kModelPosition);
    model.transform.SetLocalRotation(dw::math::Identity());
    converterAnim = model.GetComponent<ConverterAnim>();
  }
  stockpile->Owner().SetActive(true);
  meshCreated = true;
}

void Converter::RefreshStatus() {
  if (DestroyRequested(Owner())) return;
  dw::Log::Info(Owner().Name() + " Refreshed" + std::to_string(ConverterLevel));
  // A converter ahead in the chain stays hidden until the chain reaches it, whatever its level says
  if (locked_) return;
  const int maxLevel = MaxLevel();
  if (ConverterLevel != 0) {
    depositDemand->SetOnline(true);
    // At the maximum there is no next cost to look up, and the demand goes offline below. With a
    // maximum of 3, levels 0 to 2 show it and level 3 hides it.
    if (ConverterLevel < maxLevel) {
      upgradeDemand->SetRequirement(input_stock, HCService::Converters().GetConverterUpgradeCost(input_stock, ConverterLevel));
    }
    stockpile->Owner().SetActive(true);
    depositDemand->SetRequirement(input_stock, HCService::Converters().GetDepositLimit(ConverterLevel));
  } else {
    stockpile->Owner().SetActive(false);
    depositDemand->SetOnline(false);
  }
  upgradeDemand->SetOnline(ConverterLevel < maxLevel);
}

void Converter::TryConvert() {
  if (isConverting || depositDemand->filledStock < 1) return;
  // Set before the routine starts, so another ready event cannot begin a second cycle and
  // overwrite temp.
  isConverting = true;
  StartRoutine(ConvertingProcess(), "ConvertingProcess");
  dw::Log::Info("Converting started");
}

dw::Routine Converter::ConvertingProcess() {
  dw::SceneObject& item = HCService::instance->mechanicManager->GetStock();
  temp = item.GetComponent<Stock>();
  temp->ConvertStock(output_stock);
  // Nobody may pick it up while it rides through the machine
  temp->SetStatus(StockStatus::None);
  item.transform.SetRotation(dw::math::Identity());
  item.SetActive(true);
  // The input is taken at the start of the cycle, and before the rack is refreshed from the count.
  depositDemand->PullOneStock();
  stockHolder->RefreshFilledStock(depositDemand->filledStock);
  const float time = HCService::Converters().GetTime(input_stock, ConverterLevel);
  converterAnim->AddObject(item, time);
  converterAnim->SetWorking(true);
  // Waits as long as the animation pass given to AddObject. An upgrade during the wait leaves this
  // cycle's length alone; the next cycle reads the new time.
  co_await dw::WaitSeconds{HCService::Converters().GetTime(input_stock, ConverterLevel)};

  temp->SetStatus(StockStatus::Idle);
  stockpile->PutStock(temp->Owner());
  const dw::Vec3 player = HCService::instance->mechanicManager->playerObject->transform.Position();
  const float distance = glm::length(GetTransform().Position() - player);
  // Fades linearly with distance: 4 away gives 6 / 10 = 0.6, and 10 or more gives 0.
  const float volume = std::clamp(kHearingDistance - distance, 0.0f, kHearingDistance) / kHearingDistance;
  HCService::instance->soundService->PlaySoundAt(output_stock == StockType::Board ? kBoardSound : kProductSound, volume,
                                                GetTransform().Position());
  // Must be cleared before TryConvert, which otherwise returns at once and leaves the remaining
  // deposits waiting. The glow also goes out first, so it cannot undo the next cycle's lighting.
  isConverting = false;
  converterAnim->SetWorking(false);
  TryConvert();
}

void Converter::RefreshStockHolder(dw::SceneObject& obj) {
  (void)obj;
  stockHolder->RefreshFilledStock(depositDemand->filledStock);
}

int Converter::StoredLevel() const { return HCService::Data().GetConverterLevel(input_stock); }

int Converter::MaxLevel() const { return HCService::Data().GetMaxConverterLevel(input_stock); }

}  // namespace dw::game
