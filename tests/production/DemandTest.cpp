// Demands and their stand areas on a hand-made island: the player walks onto stands, the backpack
// hands items over one at a time, and the demand's owner hears about it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "production/Demand.h"
#include "production/StandArea.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "stock/Stock.h"
#include "stock/StockConfigurations.h"
#include "support/IslandRig.h"

namespace dw::test {
namespace {

// Tests see a change only after a whole step, so measured times can be late by up to one frame.
// Time limits below allow for that.
constexpr float kFrame = 1.0f / 60.0f;

/// How the two free demands of `FreeDemands` are set up.
struct FreeDemandsSetup {
  /// The hand-over interval of the player configuration.
  float givePerSecond = 0.1f;
  /// B stands inside A's stand area.
  bool overlap = false;
  /// B is a deposit demand.
  bool depositB = false;
  /// A takes everything at once.
  bool absorbA = false;
};

/// An island whose chain is one far-away dock, with free demands "A" and "B", which the tests
/// configure themselves.
IslandOptions FreeDemands(FreeDemandsSetup setup = {}) {
  // The dock lies far off and asks for 99 iron, which no test delivers, so the chain stays where
  // it is. With overlap, B is half a unit from A; otherwise 10 units keep the stands apart.
  std::vector<nlohmann::json> objects = {
      island::Dock("FarDock", Vec3(40.0f, 0.0f, 40.0f), StockType::Iron, 99),
      island::DemandAt("A", Vec3(0.0f, 0.0f, 0.0f), {.absorbAll = setup.absorbA}),
      island::DemandAt("B", setup.overlap ? Vec3(0.5f, 0.0f, 0.0f) : Vec3(10.0f, 0.0f, 0.0f), {.deposit = setup.depositB}),
  };
  // Only the dock is in the chain, so nothing there sets up A and B: a test gives them their
  // requirement and events itself.
  IslandOptions options;
  options.levels = {island::Level(objects, {"FarDock"})};
  options.givePerSecond = setup.givePerSecond;
  return options;
}

// Each test gets its own fixture object and so its own island. Boot must run first, because the
// helpers dereference the rig unchecked.
class DemandTest : public ::testing::Test {
 protected:
  void Boot(IslandOptions options) {
    rig_ = std::make_unique<IslandRig>(std::move(options));
    ASSERT_TRUE(rig_->Start()) << "the island never finished preparing";
  }
  IslandRig& rig() { return *rig_; }
  Demand& A() { return rig().Get<Demand>("A"); }
  Demand& B() { return rig().Get<Demand>("B"); }
  std::string Label(const std::string& demand) { return rig().Get<UiText>(demand + "/Sign/Label").Text(); }
  // An item leaves this list when its hand-over starts, before the demand books it. During a
  // hand-over, carried and booked items therefore add up to one less than were given.
  int Carried() { return static_cast<int>(rig().backpack().stockList.size()); }
  /// Gives items and lets their flights into the backpack end.
  void Carry(StockType type, int count) {
    rig().GiveItems(type, count);
    rig().StepSeconds(0.5);
  }
  // Moves the player and nothing more; the caller steps the frames in which the stand notices him.
  void StepOn(const std::string& demand) { rig().MovePlayer(rig().PositionOf(demand)); }
  /// Moves the player away and lets the physics see him leave.
  void StepOff() {
    rig().MovePlayer(Vec3(IslandRig::kAwayX, 0.0f, 0.0f));
    rig().Step(3);
  }

  std::unique_ptr<IslandRig> rig_;
};

TEST_F(DemandTest, StandingOnTheStandHandsOverOnlyTheRequiredKind) {
  Boot(FreeDemands());
  A().SetRequirement(StockType::Wood, 10);
  Carry(StockType::Wood, 3);
  Carry(StockType::Rock, 2);
  EXPECT_EQ(Label("A"), "0/10");

  StepOn("A");
  // Three items need well under a second at the 0.1 s interval. The rest of the time would expose
  // a demand that goes on to take the rock.
  rig().StepSeconds(3.0);

  EXPECT_EQ(A().filledStock, 3);
  EXPECT_EQ(Label("A"), "3/10");
  ASSERT_EQ(Carried(), 2);
  for (const Ref<Stock>& stock : rig().backpack().stockList) EXPECT_EQ(stock->stockType, StockType::Rock);
  EXPECT_EQ(rig().PlayedCount("sounds/handover.wav"), 3);
  // The flag is shared by all demands, so leaving it set would block the other stands.
  EXPECT_FALSE(Demand::pickStarted);
}

TEST_F(DemandTest, AbsorbingDemandTakesEveryKindInBackpackOrderAndCountsOnlyItsOwn) {
  Boot(FreeDemands({.absorbA = true}));
  A().SetRequirement(StockType::Wood, 10);
  Carry(StockType::Rock, 2);
  Carry(StockType::Wood, 3);

  std::vector<StockType> taken;
  StepOn("A");
  const double until = rig().engine().Time() + 3.0;
  Stock* last = nullptr;
  while (rig().engine().Time() < until) {
    rig().Step();
    // The demand's current item is sampled every frame, and a changed pointer counts as a new
    // item. The order is read this way because the booked count cannot tell kinds apart.
    if (A().stock.Get() != last && A().stock) {
      last = A().stock.Get();
      taken.push_back(last->stockType);
    }
  }

  EXPECT_EQ(Carried(), 0);
  EXPECT_EQ(A().filledStock, 3);
  EXPECT_EQ(Label("A"), "3/10");
  // The rock went in first and comes out last: the backpack is emptied from its end. All 5 items
  // are taken, yet only the 3 wood count.
  const std::vector<StockType> order = {StockType::Wood, StockType::Wood, StockType::Wood, StockType::Rock,
                                        StockType::Rock};
  EXPECT_EQ(taken, order);
  EXPECT_EQ(rig().PlayedCount("sounds/handover.wav"), 5);
}

TEST_F(DemandTest, ItemsComeOnePerIntervalOfThePlayerConfiguration) {
  const float interval = 0.25f;
  Boot(FreeDemands({.givePerSecond = interval}));
  // Despite its name, giveSpeed is a time in seconds, so a larger value hands over more slowly.
  EXPECT_FLOAT_EQ(A().giveSpeed, interval);
  A().SetRequirement(StockType::Wood, 10);
  Carry(StockType::Wood, 4);

  std::vector<double> bookedAt;
  StepOn("A");
  const double steppedOn = rig().engine().Time();
  int seen = 0;
  while (rig().engine().Time() < steppedOn + 4.0) {
    rig().Step();
    // The time is taken after the step that booked the item. Two bookings in one frame would give
    // a single entry and fail the size check below.
    if (A().filledStock != seen) {
      seen = A().filledStock;
      bookedAt.push_back(rig().engine().Time());
    }
  }

  ASSERT_EQ(bookedAt.size(), 4u);
  // The first check comes 0.1 s after stepping on, then the hand-over takes its interval
  EXPECT_GE(bookedAt[0] - steppedOn, Demand::kCheckInterval + interval - kFrame);
  // With an interval of 0.25 s and a check every 0.1 s, a gap may lie between about 0.233 s and
  // 0.383 s: the hand-over itself, up to one wait for the next check, and a few frames of slack.
  for (size_t i = 1; i < bookedAt.size(); ++i) {
    const double gap = bookedAt[i] - bookedAt[i - 1];
    EXPECT_GE(gap, interval - kFrame) << "item " << i;
    EXPECT_LE(gap, interval + Demand::kCheckInterval + 2.0f * kFrame) << "item " << i;
  }
}

TEST_F(DemandTest, OrdinaryDemandRunsItsFinishActionOnceWhenFullAndStartsOver) {
  Boot(FreeDemands());
  int finished = 0;
  int filledWhenFinished = -1;
  // The action records the count it sees, because the order of reset and callback cannot be told
  // from the final count.
  A().SetEventOnFinish([&] {
    ++finished;
    filledWhenFinished = A().filledStock;
  });
  A().SetRequirement(StockType::Board, 5);
  // Seven items for a demand of five: the first five finish it and the other two begin the next
  // round.
  Carry(StockType::Board, 7);

  StepOn("A");
  rig().StepSeconds(5.0);

  EXPECT_EQ(finished, 1);
  EXPECT_EQ(filledWhenFinished, 0) << "the count drops to 0 before the finish action runs";
  EXPECT_EQ(A().filledStock, 2) << "the demand starts over and keeps pulling";
  EXPECT_EQ(Label("A"), "2/5");
}

TEST_F(DemandTest, OrdinaryDemandWithoutFinishActionStaysFull) {
  Boot(FreeDemands());
  A().SetRequirement(StockType::Wood, 2);
  Carry(StockType::Wood, 4);

  StepOn("A");
  // Two items would be enough, so the remaining time and the two spare ones show that a full
  // demand stops pulling.
  rig().StepSeconds(3.0);

  EXPECT_EQ(A().filledStock, 2);
  EXPECT_EQ(Label("A"), "2/2");
  EXPECT_EQ(Carried(), 2);
}

TEST_F(DemandTest, DepositDemandStopsAtItsLimitAndReportsEveryItem) {
  Boot(FreeDemands({.depositB = true}));
  int convertReady = 0;
  std::vector<std::string> deposited;
  // Both kinds of notification are counted, since a deposit demand must report through the action
  // and the event for every item, not once when full.
  B().SetEventOnConvertReady([&] { ++convertReady; });
  B().eventToTriggerDepositt.Subscribe([&](SceneObject& demand) { deposited.push_back(demand.Name()); });
  B().SetRequirement(StockType::Wood, 4);
  Carry(StockType::Wood, 6);

  StepOn("B");
  rig().StepSeconds(4.0);

  EXPECT_EQ(B().filledStock, 4);
  EXPECT_EQ(Label("B"), "4/4");
  EXPECT_EQ(convertReady, 4);
  EXPECT_EQ(deposited, std::vector<std::string>(4, "B"));
  EXPECT_EQ(Carried(), 2);

  // The converter takes one back: the demand pulls again
  EXPECT_TRUE(B().PullOneStock());
  // The label changes within the call, before a frame is stepped. The player has not left the
  // stand, so the free place is filled without a new entry.
  EXPECT_EQ(Label("B"), "3/4");
  rig().StepSeconds(1.0);
  EXPECT_EQ(B().filledStock, 4);
  // Four items filled the demand and a fifth replaced the one pulled back, which leaves one of the
  // six in the backpack.
  EXPECT_EQ(convertReady, 5);
  EXPECT_EQ(Carried(), 1);
}

TEST_F(DemandTest, UnsubscribedDepositHandlersHearNothing) {
  Boot(FreeDemands({.depositB = true}));
  int first = 0;
  int second = 0;
  B().SetEventOnConvertReady([] {});
  const int id = B().eventToTriggerDepositt.Subscribe([&](SceneObject&) { ++first; });
  B().eventToTriggerDepositt.Subscribe([&](SceneObject&) { ++second; });
  B().SetRequirement(StockType::Wood, 4);
  Carry(StockType::Wood, 2);
  StepOn("B");
  // Waits for the first booking so that both handlers have heard one item before one of them is
  // removed. The second item then reaches only the other, giving 1 and 2.
  rig().StepUntil([&] { return B().filledStock == 1; });
  B().eventToTriggerDepositt.Unsubscribe(id);
  rig().StepSeconds(1.0);

  EXPECT_EQ(B().filledStock, 2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST_F(DemandTest, SteppingOffDuringAHandOverStillCountsThatItemAndTakesNoMore) {
  Boot(FreeDemands({.givePerSecond = 0.25f}));
  A().SetRequirement(StockType::Wood, 10);
  Carry(StockType::Wood, 5);

  StepOn("A");
  ASSERT_TRUE(rig().StepUntil([&] { return Demand::pickStarted; }));
  // The item is already out of the backpack while nothing is booked yet. Dropping the hand-over
  // when the player leaves would lose it.
  EXPECT_EQ(Carried(), 4);
  StepOff();
  rig().StepSeconds(2.0);

  EXPECT_EQ(A().filledStock, 1);
  EXPECT_EQ(Label("A"), "1/10");
  EXPECT_EQ(rig().PlayedCount("sounds/handover.wav"), 1);
  EXPECT_EQ(Carried(), 4);
  EXPECT_FALSE(Demand::pickStarted);
}

TEST_F(DemandTest, OverlappingStandsHandOverOneItemAtATime) {
  Boot(FreeDemands({.overlap = true}));
  A().SetRequirement(StockType::Wood, 10);
  B().SetRequirement(StockType::Wood, 10);
  Carry(StockType::Wood, 8);

  // The point halfway between A at 0 and B at 0.5 lies on both stands.
  rig().MovePlayer(Vec3(0.25f, 0.0f, 0.0f));
  int worst = 0;
  const double until = rig().engine().Time() + 4.0;
  while (rig().engine().Time() < until) {
    rig().Step();
    const int taken = 8 - Carried();
    const int booked = A().filledStock + B().filledStock;
    // Taken minus booked is the number of items in flight: with 5 of 8 still carried and 2 booked,
    // it is 3 - 2 = 1. A 2 would mean both demands pull at once.
    worst = std::max(worst, taken - booked);
  }

  EXPECT_EQ(A().filledStock + B().filledStock, 8);
  // Equality, not just an upper limit, also proves that the loop saw a hand-over at all.
  EXPECT_EQ(worst, 1) << "never more than one item in flight";
}

TEST_F(DemandTest, SteppingOffOneOfTwoOverlappingStandsKeepsOneHandOverAtATime) {
  Boot(FreeDemands({.givePerSecond = 0.3f, .overlap = true}));
  A().SetRequirement(StockType::Wood, 10);
  B().SetRequirement(StockType::Wood, 10);
  Carry(StockType::Wood, 6);

  rig().MovePlayer(Vec3(0.25f, 0.0f, 0.0f));
  ASSERT_TRUE(rig().StepUntil([&] { return Demand::pickStarted; }));
  // Whichever stand is pulling, leaving the other one must not let a second hand-over start
  Demand& idle = A().stock ? B() : A();
  // The trigger is called directly because moving the player could take him off both stands. Only
  // the demand holding an item is pulling, so the other one is told he left, and it must not
  // release the shared flag.
  idle.StandTrigger(false);
  int worst = 0;
  // Thirty frames are half a second, longer than the 0.3 s hand-over, so the next one falls inside
  // the window too.
  for (int frame = 0; frame < 30; ++frame) {
    rig().Step();
    worst = std::max(worst, (6 - Carried()) - (A().filledStock + B().filledStock));
  }
  EXPECT_EQ(worst, 1);
}

TEST_F(DemandTest, SteppingBackOnDuringAHandOverLosesNoItem) {
  Boot(FreeDemands({.givePerSecond = 0.3f}));
  A().SetRequirement(StockType::Wood, 10);
  // Counted before Carry, which takes its items out of the pool, so it is the size the pool must
  // have again at the end.
  const size_t pooled = rig().mechanics().stockList.size();
  Carry(StockType::Wood, 3);

  StepOn("A");
  ASSERT_TRUE(rig().StepUntil([&] { return Demand::pickStarted; }));
  // Leaving and entering with no frame between them restarts the routine while an item is still in
  // flight. That item must be booked once, neither dropped nor returned twice.
  A().StandTrigger(false);
  A().StandTrigger(true);
  rig().StepSeconds(3.0);
  StepOff();
  rig().Step(5);

  EXPECT_EQ(A().filledStock, 3);
  EXPECT_EQ(Carried(), 0);
  // A set drops repeated pointers, so it is smaller than the pool if an item was returned twice.
  // Together with the unchanged pool size this rules out both lost and doubled items.
  std::set<SceneObject*> distinct;
  for (const Ref<SceneObject>& item : rig().mechanics().stockList) {
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->ActiveSelf());
    distinct.insert(item.Get());
  }
  EXPECT_EQ(distinct.size(), rig().mechanics().stockList.size()) << "an item went back to the pool twice";
  EXPECT_EQ(rig().mechanics().stockList.size(), pooled) << "every item handed over is back in the pool";
}

TEST_F(DemandTest, ASecondEntryWithoutExitLeavesOnlyOneCheckingRoutine) {
  Boot(FreeDemands());
  A().SetRequirement(StockType::Wood, 10);
  Carry(StockType::Wood, 4);

  // The player never moves here, so the physics adds no entry or exit of its own. Two entries and
  // one exit would leave a routine running if the second entry did not replace the first.
  A().StandTrigger(true);
  A().StandTrigger(true);
  A().StandTrigger(false);
  rig().StepSeconds(2.0);

  EXPECT_EQ(A().filledStock, 0) << "an old checking routine kept pulling after the player left";
  EXPECT_EQ(Carried(), 4);
}

TEST_F(DemandTest, AHandOverCutShortByHidingItsDemandFreesTheOthers) {
  Boot(FreeDemands({.givePerSecond = 0.3f}));
  A().SetRequirement(StockType::Wood, 10);
  B().SetRequirement(StockType::Wood, 10);
  Carry(StockType::Wood, 3);

  StepOn("A");
  ASSERT_TRUE(rig().StepUntil([&] { return Demand::pickStarted; }));
  // Hiding the demand stops its routine in the middle of a hand-over, before the normal end of the
  // hand-over can clear the shared flag.
  A().SetOnline(false);
  rig().Step(2);
  EXPECT_FALSE(Demand::pickStarted);

  StepOn("B");
  rig().StepSeconds(2.0);
  // One of the three items had already left the backpack for A, so B can receive only the other
  // two.
  EXPECT_EQ(B().filledStock, 2);
}

TEST_F(DemandTest, WrongKindOfEventIsRefusedWithDemandError) {
  Boot(FreeDemands({.depositB = true}));
  int finished = 0;
  A().SetEventOnFinish([&] { ++finished; });
  // The log is cleared before each refused call, because both report the same text and the first
  // error would satisfy the second check.
  rig().log().Clear();
  // The refused action fails the test if it ever runs, so the deliveries below also check that it
  // was not kept.
  A().SetEventOnConvertReady([] { ADD_FAILURE() << "an ordinary demand ran a convert-ready action"; });
  EXPECT_TRUE(rig().log().HasError("Demand Error"));
  rig().log().Clear();
  B().SetEventOnFinish([] { ADD_FAILURE() << "a deposit demand ran a finish action"; });
  EXPECT_TRUE(rig().log().HasError("Demand Error"));

  A().SetRequirement(StockType::Wood, 2);
  B().SetEventOnConvertReady([] {});
  B().SetRequirement(StockType::Wood, 1);
  Carry(StockType::Wood, 2);
  StepOn("A");
  rig().StepSeconds(1.5);
  StepOff();
  Carry(StockType::Wood, 1);
  StepOn("B");
  rig().StepSeconds(1.5);
  // The refused call must not overwrite the action set before it.
  EXPECT_EQ(finished, 1) << "the ordinary demand keeps its finish action";
  EXPECT_EQ(B().filledStock, 1);
}

TEST_F(DemandTest, PullingTakesOneCountedItemBack) {
  Boot(FreeDemands());
  A().SetRequirement(StockType::Rock, 6);
  // With nothing counted, both calls return false and the count stays at 0 instead of going
  // negative.
  EXPECT_FALSE(A().PullOneStock());
  EXPECT_FALSE(A().CheckOneStock());
  EXPECT_EQ(A().filledStock, 0);
  EXPECT_EQ(Label("A"), "0/6");

  A().filledStock = 2;
  // Checking leaves the count alone and pulling lowers it by one: from 2, the two calls together
  // end at 1.
  EXPECT_TRUE(A().CheckOneStock());
  EXPECT_TRUE(A().PullOneStock());
  EXPECT_EQ(A().filledStock, 1);
  EXPECT_EQ(Label("A"), "1/6");
}

TEST_F(DemandTest, RequirementShowsTheKindsSpriteAndKeepsTheCount) {
  Boot(FreeDemands());
  const StockConfigurations& stocks = *HCService::instance->stockConfigurations;
  // Set before the requirements, so the final "3/12" shows that none of the four changes of kind
  // reset the count.
  A().filledStock = 3;
  const StockType kinds[] = {StockType::Wood, StockType::Board, StockType::Rock, StockType::Iron};
  for (StockType kind : kinds) {
    A().SetRequirement(kind, 12);
    EXPECT_EQ(rig().Get<UiImage>("A/Sign/Icon").GetSprite(), stocks.GetStockSprite(kind));
    EXPECT_EQ(A().stockType, kind);
  }
  EXPECT_EQ(A().filledStock, 3);
  EXPECT_EQ(Label("A"), "3/12");
}

TEST_F(DemandTest, OnlineSwitchesDemandAndStandTogether) {
  Boot(FreeDemands());
  SceneObject& stand = A().standArea->Owner();
  // The link runs both ways: the demand knows its stand, and the stand must point back to the same
  // demand to report entries to it.
  EXPECT_EQ(&stand.GetComponent<StandArea>()->demand->Owner(), &A().Owner()) << "the demand binds its stand";
  Demand& demand = A();
  demand.SetOnline(false);
  EXPECT_FALSE(demand.Owner().ActiveInHierarchy());
  EXPECT_FALSE(stand.ActiveInHierarchy());
  demand.SetOnline(true);
  EXPECT_TRUE(demand.Owner().ActiveInHierarchy());
  EXPECT_TRUE(stand.ActiveInHierarchy());
}

TEST_F(DemandTest, SignGrowsWhileThePlayerStandsAndShrinksWhenHeLeaves) {
  Boot(FreeDemands());
  A().SetRequirement(StockType::Wood, 10);
  Animator& sign = rig().Get<Animator>("A");
  EXPECT_TRUE(sign.IsInState("Idle"));

  StepOn("A");
  // Half a second leaves room for the transition, so the state checked is the one the sign settles
  // in.
  rig().StepSeconds(0.5);
  EXPECT_TRUE(sign.IsInState("Big"));
  StepOff();
  rig().StepSeconds(0.5);
  EXPECT_TRUE(sign.IsInState("Idle"));
  EXPECT_FALSE(rig().log().HasError("grow"));
  EXPECT_FALSE(rig().log().HasError("shrink"));
}

TEST_F(DemandTest, OnlyThePlayerTriggersTheStand) {
  Boot(FreeDemands());
  A().SetRequirement(StockType::Wood, 10);
  // The player carries wood but stays off the stand. If the crate set off the demand, the count
  // would rise.
  Carry(StockType::Wood, 2);
  // A crate dropped onto the stand is not the player
  SceneObject& crate = rig().engine().CreateObject("Crate");
  crate.transform.SetPosition(rig().PositionOf("A") + Vec3(0.0f, 0.5f, 0.0f));
  crate.AddComponent<RigidBody>();
  crate.AddComponent<BoxCollider>();
  rig().StepSeconds(1.0);
  // A crate that fell through would make the checks below pass without testing anything, so it
  // must still be within one unit of its starting height.
  ASSERT_LT(std::abs(crate.transform.Position().y - rig().PositionOf("A").y - 0.5f), 1.0f) << "the crate fell off";
  EXPECT_EQ(A().filledStock, 0);
  // The count alone could stay 0 for other reasons; the empty coroutine shows that pulling never
  // began.
  EXPECT_FALSE(A().standPickUpdateCoroutine);
}

}  // namespace
}  // namespace dw::test
