#include "production/Demand.h"

#include <stdexcept>
#include <string>

#include "core/HCService.h"
#include "platform/animation/Animator.h"
#include "platform/base/Log.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "presentation/SoundService.h"
#include "production/StandArea.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "stock/PlayerConfiguration.h"
#include "stock/Stock.h"
#include "stock/StockConfigurations.h"

namespace dw::game {

bool Demand::pickStarted = false;

namespace {

/// Hand-overs running right now, in the whole game.
int handOversInFlight = 0;

/// Held by one hand-over for as long as it runs. The shared flag follows it, so a hand-over that is cut
/// short (its demand hidden, its scene unloaded) can never leave every demand of the game waiting.
class HandOverTicket {
 public:
  HandOverTicket() {
    ++handOversInFlight;
    Demand::pickStarted = true;
  }
  ~HandOverTicket() {
    --handOversInFlight;
    Demand::pickStarted = handOversInFlight > 0;
  }
  HandOverTicket(const HandOverTicket&) = delete;
  HandOverTicket& operator=(const HandOverTicket&) = delete;
};

Backpack& PlayerBackpack() { return *HCService::instance->mechanicManager->backpack; }

}  // namespace

int Demand::SceneObjectEvent::Subscribe(Handler handler, dw::Ref<dw::Object> owner) {
  const int id = nextId_++;
  const bool owned = static_cast<bool>(owner);
  entries_.push_back(Entry{id, std::move(handler), std::move(owner), owned});
  return id;
}

void Demand::SceneObjectEvent::Unsubscribe(int id) {
  std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

bool Demand::SceneObjectEvent::HasSubscribers() const {
  for (const Entry& entry : entries_) {
    if (entry.handler && (!entry.owned || entry.owner)) return true;
  }
  return false;
}

void Demand::SceneObjectEvent::Raise(dw::SceneObject& object) {
  std::erase_if(entries_, [](const Entry& entry) { return entry.owned && !entry.owner; });
  // A handler may subscribe or unsubscribe while the event runs: call the handlers of this moment
  const std::vector<Entry> current = entries_;
  for (const Entry& entry : current) {
    if (entry.handler && (!entry.owned || entry.owner)) entry.handler(object);
  }
}

void Demand::Describe(dw::TypeBuilder<Demand>& type) {
  type.Field("standArea", &Demand::standArea)
      .Field("isDepositDemand", &Demand::isDepositDemand)
      .Field("absorbAllIncomings", &Demand::absorbAllIncomings)
      .Field("text", &Demand::text)
      .Field("stockImage", &Demand::stockImage)
      .Field("stockType", &Demand::stockType)
      .Field("requiredStock", &Demand::requiredStock)
      .Field("filledStock", &Demand::filledStock)
      .Method("RefreshText", &Demand::RefreshText);
}

void Demand::OnStart() {
  animator = Owner().GetComponent<dw::Animator>();
  standArea->demand = this;
  giveSpeed = HCService::Players().StockGivePerSecond;
}

void Demand::SetRequirement(StockType type, int count) {
  stockType = type;
  requiredStock = count;
  if (stockImage) stockImage->SetSprite(HCService::Stocks().GetStockSprite(type));
  RefreshText();
}

void Demand::SetOnline(bool b) {
  Owner().SetActive(b);
  standArea->Owner().SetActive(b);
}

void Demand::SetEventOnFinish(Action action) {
  if (isDepositDemand) {
    dw::Log::Error("Demand Error");
    return;
  }
  eventToTrigger = std::move(action);
}

void Demand::SetEventOnConvertReady(Action action) {
  if (!isDepositDemand) {
    dw::Log::Error("Demand Error");
    return;
  }
  eventToTriggerDeposit = std::move(action);
}

void Demand::StandTrigger(bool stand) {
  if (stand) {
    if (animator) {
      animator->ResetTrigger("shrink");
      animator->SetTrigger("grow");
    }
    // One checking routine per demand: a second entry without an exit must not leave an old one
    // pulling items after the player has gone
    if (standPickUpdateCoroutine) StopRoutine(standPickUpdateCoroutine);
    standPickUpdateCoroutine = StartRoutine(StandPickUpdate(), "StandPickUpdate");
    return;
  }
  if (animator) {
    animator->ResetTrigger("grow");
    animator->SetTrigger("shrink");
  }
  // A hand-over still in flight completes and counts; it gives the flag back itself when it ends
  pickStarted = handOversInFlight > 0;
  if (standPickUpdateCoroutine) {
    StopRoutine(standPickUpdateCoroutine);
    standPickUpdateCoroutine = {};
  }
}

bool Demand::PullOneStock() {
  if (filledStock <= 0) return false;
  --filledStock;
  RefreshText();
  return true;
}

bool Demand::CheckOneStock() const { return filledStock > 0; }

void Demand::RefreshText() {
  if (text) text->SetText(std::to_string(filledStock) + "/" + std::to_string(requiredStock));
}

bool Demand::CanPick() const {
  const Backpack& backpack = PlayerBackpack();
  if (backpack.CheckStock(stockType) != Backpack::NoStock) return true;
  return absorbAllIncomings && !backpack.stockList.empty();
}

dw::Routine Demand::StandPickUpdate() {
  while (true) {
    co_await dw::WaitSeconds{kCheckInterval};
    if (!pickStarted && filledStock < requiredStock && CanPick()) {
      standPickCoroutine = StartRoutine(StandPick(), "StandPick");
    }
  }
}

dw::Routine Demand::StandPick() {
  HandOverTicket ticket;
  // The hand-over keeps its own item: `stock` may be taken over by a later hand-over of this demand
  dw::Ref<Stock> item;
  {
    Backpack& backpack = PlayerBackpack();
    StockType kind = stockType;
    if (absorbAllIncomings) {
      const dw::Ref<Stock> first = backpack.GetAnyStock();
      if (first) kind = first->stockType;
    }
    item = backpack.GiveStock(kind, standArea->GetTransform().Position());
  }
  stock = item;
  if (item == Backpack::NoStock) co_return;
  co_await dw::WaitSeconds{giveSpeed};

  if (item->stockType == stockType) ++filledStock;
  HCService::instance->soundService->PlaySound(0);
  if (filledStock == requiredStock && !isDepositDemand && eventToTrigger) {
    filledStock = 0;
    eventToTrigger();
  }
  if (isDepositDemand) {
    if (eventToTriggerDeposit) eventToTriggerDeposit();
    if (eventToTriggerDepositt.HasSubscribers()) eventToTriggerDepositt.Raise(Owner());
  }
  item->SetStatus(StockStatus::None);
  HCService::instance->mechanicManager->ReturnStock(*item);
  RefreshText();
}

}  // namespace dw::game
