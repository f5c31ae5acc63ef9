#pragma once
#include <functional>
#include <vector>

#include "core/Action.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "platform/object/Routine.h"
#include "stock/StockType.h"

namespace dw {
class Animator;
class SceneObject;
class UiImage;
class UiText;
}  // namespace dw

namespace dw::game {

class StandArea;
class Stock;

/// A request for a number of items of one kind, filled while the player stands on its stand area.
/// An ordinary demand runs its finish action when full; a deposit demand is a converter's input slot
/// that reports every delivered item.
class Demand final : public dw::Component {
 public:
  /// Handlers that receive a scene object; subscribe and unsubscribe like a multicast event.
  class SceneObjectEvent {
   public:
    using Handler = std::function<void(dw::SceneObject&)>;
    /// Adds a handler and returns the number that removes it; with `owner` set, the handler is dropped
    /// once the owner is destroyed.
    int Subscribe(Handler handler, dw::Ref<dw::Object> owner = {});
    /// Removes the handler subscribed under `id` (unknown numbers are ignored).
    void Unsubscribe(int id);
    /// Whether a live handler is subscribed.
    bool HasSubscribers() const;
    /// Calls every live handler in subscription order.
    void Raise(dw::SceneObject& object);

   private:
    struct Entry {
      int id = 0;
      Handler handler;
      dw::Ref<dw::Object> owner;
      bool owned = false;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
  };

  /// Seconds between stepping on and the first check, and between two checks.
  static constexpr float kCheckInterval = 0.1f;

  /// The stand area that drives this demand.
  dw::Ref<StandArea> standArea;
  /// True for a converter's input slot.
  bool isDepositDemand = false;
  /// Takes items of any kind from the backpack and counts only those of its own kind.
  bool absorbAllIncomings = false;
  /// Shows the counter, filled then required ("3/10").
  dw::Ref<dw::UiText> text;
  /// Shows the sprite of the required kind.
  dw::Ref<dw::UiImage> stockImage;
  /// Required kind; set by `SetRequirement`.
  StockType stockType = StockType::Wood;
  /// The controller on the demand's own object, with the triggers "grow" and "shrink".
  dw::Ref<dw::Animator> animator;
  /// Required count; set by `SetRequirement`.
  int requiredStock = 0;
  /// Items counted so far (a deposit demand: items held).
  int filledStock = 0;
  /// True while a hand-over of any demand is in flight: one hand-over at a time in the whole game.
  static bool pickStarted;
  /// Finish action of an ordinary demand.
  Action eventToTrigger;
  /// Convert-ready action of a deposit demand, run after every delivered item.
  Action eventToTriggerDeposit;
  /// Deposit event of a deposit demand; handlers receive the demand's scene object.
  SceneObjectEvent eventToTriggerDepositt;
  /// The last hand-over routine started.
  dw::RoutineHandle standPickCoroutine;
  /// The checking routine running while the player stands on the stand area.
  dw::RoutineHandle standPickUpdateCoroutine;
  /// Seconds one hand-over takes.
  float giveSpeed = 0.0f;
  /// The item of the hand-over in flight.
  dw::Ref<Stock> stock;

  /// Fields a scene may set: "standArea", "isDepositDemand", "absorbAllIncomings", "text", "stockImage",
  /// "stockType", "requiredStock", "filledStock".
  static void Describe(dw::TypeBuilder<Demand>& type);

  /// Finds its animator, binds its stand area and reads the hand-over interval.
  void OnStart() override;

  /// Sets the required kind and count, shows the kind's sprite and refreshes the label.
  void SetRequirement(StockType type, int count);
  /// Shows or hides the demand and its stand area together.
  void SetOnline(bool b);
  /// Sets the finish action of an ordinary demand ("Demand Error" on a deposit demand).
  void SetEventOnFinish(Action action);
  /// Sets the convert-ready action of a deposit demand ("Demand Error" on an ordinary demand).
  void SetEventOnConvertReady(Action action);
  /// The player stepped on (true) or off (false) the stand area.
  void StandTrigger(bool stand);
  /// Takes one counted item back; false when there is none.
  bool PullOneStock();
  /// Whether at least one item is counted.
  bool CheckOneStock() const;
  /// Shows "filled/required" on the label.
  void RefreshText();

  /// Checks every 0.1 s whether a hand-over can start, while the player stands on the stand area.
  dw::Routine StandPickUpdate();
  /// One hand-over: the item flies from the backpack to the stand and is booked after `giveSpeed`.
  dw::Routine StandPick();

 private:
  /// Whether the backpack holds something this demand would take now.
  bool CanPick() const;
};

}  // namespace dw::game
