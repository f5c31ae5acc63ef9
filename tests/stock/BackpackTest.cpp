/*
 * Checks how the backpack files, shows, hands over and drops the items a player carries. The first
 * tests call the backpack directly with items made far away, then compare its list, running
 * indexes, counters and slot positions. Items fly to their slots over several frames, so a test
 * that reads landed positions first steps the host. The capacity suite derives the limit from a
 * stored level and a table. The contact tests at the end move objects onto the player and let the
 * physics trigger pickups, refusals and the return to spawn.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "stock/StockWorld.h"
#include "stock/Stockpile.h"

namespace dw::game {

using stocktest::StockWorld;

namespace {

// Well away from the player, so a contact happens only when a test moves something in.
const dw::Vec3 kFar(50.0f, 0.0f, 50.0f);

class BackpackTest : public ::testing::Test {
 protected:
  /// Takes a fresh item of `type` into the backpack (from far away, so no trigger sees it).
  Stock& Take(StockType type) {
    // Status None keeps the item out of contact pickup, which takes idle items; GetStock is called
    // directly and accepts it.
    Stock& stock = world.LooseItem(type, kFar, StockStatus::None);
    EXPECT_TRUE(world.backpack().GetStock(stock));
    return stock;
  }
  // Reads the backpack's own layout, so position checks compare against the slots it really uses.
  // SlotsFormColumnsOfTen pins their values.
  dw::Vec3 Slot(int i) { return world.backpack().stockFixedPositions[static_cast<size_t>(i)]; }
  dw::Vec3 LocalPosition(const Stock& stock) { return stock.Owner().transform.LocalPosition(); }

  StockWorld world;
};

// Slot i sits at y = 0.5 + 0.25 * (i % 10) and z = -0.25 * (i / 10). Slot 199 is row 9 of column
// 19, which gives y 2.75 and z -4.75.
TEST_F(BackpackTest, SlotsFormColumnsOfTen) {
  EXPECT_EQ(Slot(0), dw::Vec3(0.0f, 0.5f, 0.0f));
  EXPECT_EQ(Slot(9), dw::Vec3(0.0f, 2.75f, 0.0f));
  EXPECT_EQ(Slot(10), dw::Vec3(0.0f, 0.5f, -0.25f));
  EXPECT_EQ(Slot(199), dw::Vec3(0.0f, 2.75f, -4.75f));
}

// With a step of 0.5 the first slot is at y 0.5 and the tenth at 0.5 + 9 * 0.5 = 5.0. Slot 13 is
// row 3 of the second column: y = 0.5 + 3 * 0.5 = 2.0 and z = 0.2 - 0.4 = -0.2.
TEST(BackpackLayoutTest, SceneLayoutFieldsMoveTheSlots) {
  StockWorld world("", stocktest::PlayerConfigFile(),
                   R"(, "startY": 1.0, "increaseY": 0.5, "startZ": 0.2, "increaseZ": 0.4, "StockPerLine": 4)");
  const auto& slots = world.backpack().stockFixedPositions;
  EXPECT_EQ(slots[0], dw::Vec3(0.0f, 0.5f, 0.2f));
  // The column height stays 10 whatever StockPerLine says
  EXPECT_EQ(slots[9], dw::Vec3(0.0f, 5.0f, 0.2f));
  // Compared with a tolerance because 0.2 and 0.4 have no exact float form, so the computed z may
  // differ in the last bits.
  EXPECT_NEAR(glm::distance(slots[13], dw::Vec3(0.0f, 2.0f, -0.2f)), 0.0f, 1e-5f);
}

TEST_F(BackpackTest, StartsEmptyWithTheConfiguredCapacity) {
  Backpack& pack = world.backpack();
  EXPECT_EQ(pack.MaxStock, 10);
  EXPECT_TRUE(pack.stockList.empty());
  EXPECT_EQ(pack.stockIndexes, (std::array<int, 4>{0, 0, 0, 0}));
  // The four kinds have an entry from the start, before anything is carried.
  EXPECT_EQ(pack.countDictionary.size(), 4u);
  EXPECT_EQ(pack.backpackAnimator.Get(), &world.animator());
}

// The stack is ordered Wood, Board, Rock, Iron from the bottom up. Taking an item inserts it after
// those of its own and lower kinds, and the items above move up a slot at once while the new one
// flies in.
TEST_F(BackpackTest, ItemsAreFiledByKindThenArrival) {
  Stock& rock = Take(StockType::Rock);
  world.host().Step(60);
  EXPECT_EQ(LocalPosition(rock), Slot(0));
  Stock& wood = Take(StockType::Wood);
  // The rock moved up at once; the wood flies to slot 0
  EXPECT_EQ(LocalPosition(rock), Slot(1));
  world.host().Step(60);
  Stock& board = Take(StockType::Board);
  EXPECT_EQ(LocalPosition(rock), Slot(2));
  EXPECT_EQ(world.StackKinds(), (std::vector<StockType>{StockType::Wood, StockType::Board, StockType::Rock}));
  // Entry k counts the carried items of kinds 0 to k, which is also the position just past the
  // last item of kind k. One wood, one board and one rock give 1, 2, 3, and the absent iron
  // repeats the 3.
  EXPECT_EQ(world.backpack().stockIndexes, (std::array<int, 4>{1, 2, 3, 3}));
  world.ExpectConsistent();

  // Once the flights have landed every item sits in the slot of its position
  world.host().Step(60);
  EXPECT_EQ(LocalPosition(wood), Slot(0));
  EXPECT_EQ(LocalPosition(board), Slot(1));
  EXPECT_EQ(LocalPosition(rock), Slot(2));
  for (const Stock* stock : {&wood, &board, &rock}) {
    EXPECT_EQ(stock->stockStatus, StockStatus::Carry);
    EXPECT_EQ(stock->Owner().Parent(), world.player().Find("BackpackSlot"));
  }
}

TEST_F(BackpackTest, AFlightKeepsTheSlotItSetOutFor) {
  // Flights are not retargeted: an item pushed up while still flying lands where it was headed,
  // and the next snap puts it right
  Stock& rock = Take(StockType::Rock);
  Take(StockType::Wood);
  // The rock set out for slot 0, and the wood's arrival snaps it to slot 1. Its flight is still
  // running, though, and carries it back to slot 0 below.
  EXPECT_EQ(LocalPosition(rock), Slot(1));
  world.host().Step(60);
  EXPECT_EQ(LocalPosition(rock), Slot(0));
  // A second wood goes in below the rock and snaps it straight from slot 0 to slot 2, its true
  // place in the list.
  Take(StockType::Wood);
  EXPECT_EQ(LocalPosition(rock), Slot(2));
}

TEST_F(BackpackTest, AKindWithNothingBelowItGoesToTheBottom) {
  Stock& rock = Take(StockType::Rock);
  Stock& iron = Take(StockType::Iron);
  world.host().Step(60);
  // With only rock and iron carried, nothing of the board kind or a lower one is there to insert
  // after. The answer is -1, and the board goes to the front of the list.
  EXPECT_EQ(world.backpack().GetPushingPosition(StockType::Board), -1);
  Stock& board = Take(StockType::Board);
  EXPECT_EQ(world.backpack().stockList.front().Get(), &board);
  EXPECT_EQ(LocalPosition(rock), Slot(1));
  EXPECT_EQ(LocalPosition(iron), Slot(2));
  world.ExpectConsistent();
}

// Three wood, two boards, two rocks and three iron make ten items, exactly the configured
// capacity; one more arrival in `order` would be refused. The hosts's frames are not stepped here,
// so the checks concern the list and not landed positions.
TEST_F(BackpackTest, MixedArrivalsKeepTheBookkeepingConsistent) {
  const StockType order[] = {StockType::Iron, StockType::Wood, StockType::Rock, StockType::Wood, StockType::Board,
                             StockType::Iron, StockType::Board, StockType::Rock, StockType::Wood, StockType::Iron};
  std::vector<Stock*> arrived;
  for (StockType kind : order) {
    arrived.push_back(&Take(kind));
    world.ExpectConsistent();
  }
  // Within a kind, arrival order is kept
  std::vector<Stock*> expected;
  // Builds the expected stack by a stable grouping: kinds in stack order outside, arrival order
  // inside.
  for (StockType kind : {StockType::Wood, StockType::Board, StockType::Rock, StockType::Iron}) {
    for (Stock* stock : arrived) {
      if (stock->stockType == kind) expected.push_back(stock);
    }
  }
  std::vector<Stock*> actual;
  for (const auto& stock : world.backpack().stockList) actual.push_back(stock.Get());
  EXPECT_EQ(actual, expected);
  // Running totals of the kinds: 3 wood, 3 + 2 = 5, 5 + 2 = 7, 7 + 3 = 10.
  EXPECT_EQ(world.backpack().stockIndexes, (std::array<int, 4>{3, 5, 7, 10}));
  EXPECT_EQ(world.Counter(StockType::Wood), "3");
  EXPECT_EQ(world.Counter(StockType::Iron), "3");
}

// The icon appears with the item that fills the last place, not with the first refusal: nine items
// leave it hidden and the tenth shows it.
TEST_F(BackpackTest, FullBackpackRefusesAndShowsTheIcon) {
  for (int i = 0; i < 9; ++i) Take(StockType::Wood);
  EXPECT_FALSE(world.FullIconShown());
  EXPECT_TRUE(world.backpack().CheckFreeSpace());
  Take(StockType::Wood);
  EXPECT_TRUE(world.FullIconShown());
  EXPECT_FALSE(world.backpack().CheckFreeSpace());

  Stock& extra = world.LooseItem(StockType::Board, kFar, StockStatus::None);
  EXPECT_FALSE(world.backpack().GetStock(extra));
  EXPECT_EQ(world.backpack().stockList.size(), 10u);
  // A refused item must stay as it was, with its status, parent and counter unchanged, because the
  // caller still owns its handling.
  EXPECT_EQ(extra.stockStatus, StockStatus::None);
  EXPECT_EQ(extra.Owner().Parent(), nullptr);
  // An empty label means the kind's counter has not been written yet; a kind that was carried and
  // then emptied reads "0" instead.
  EXPECT_EQ(world.Counter(StockType::Board), "");
  EXPECT_EQ(world.backpack().countDictionary[StockType::Board], 0);

  // Handing one item over frees a place, and the icon goes away at once, without a frame being
  // stepped.
  world.backpack().GiveStock(StockType::Wood, dw::Vec3(5.0f, 0.0f, 0.0f));
  EXPECT_FALSE(world.FullIconShown());
  world.ExpectConsistent();
}

// The backpack is filled first, so a hand-over that finds nothing but still hid the icon or
// lowered a count would be noticed.
TEST_F(BackpackTest, GivingAnAbsentKindChangesNothing) {
  for (int i = 0; i < 10; ++i) Take(StockType::Wood);
  ASSERT_TRUE(world.FullIconShown());
  const dw::Ref<Stock> given = world.backpack().GiveStock(StockType::Iron, dw::Vec3(1.0f));
  EXPECT_EQ(Backpack::NoStock, given);
  EXPECT_EQ(Backpack::NoStock, world.backpack().CheckStock(StockType::Iron));
  EXPECT_TRUE(world.FullIconShown());
  EXPECT_EQ(world.backpack().countDictionary[StockType::Wood], 10);
  EXPECT_EQ(world.backpack().stockList.size(), 10u);
  EXPECT_EQ(world.Counter(StockType::Iron), "");
}

// The stack is wood1, wood2, board1, board2. Giving a board takes board1 from position 2, and
// board2 drops from slot 3 to slot 2.
TEST_F(BackpackTest, GiveStockHandsOverTheEarliestOfItsKindAndClosesTheGap) {
  Stock& wood1 = Take(StockType::Wood);
  Stock& board1 = Take(StockType::Board);
  Stock& wood2 = Take(StockType::Wood);
  Stock& board2 = Take(StockType::Board);
  // The flights must land first: the positions below are read right after the hand-over, and a
  // running flight would overwrite the snap.
  world.host().Step(60);

  // Looks an item up without removing it, so the GiveStock call below returns the same board.
  EXPECT_EQ(world.backpack().CheckStock(StockType::Board).Get(), &board1);
  const dw::Vec3 stand(6.0f, 0.0f, 2.0f);
  const dw::Ref<Stock> given = world.backpack().GiveStock(StockType::Board, stand);
  ASSERT_EQ(given.Get(), &board1);
  EXPECT_EQ(board1.stockStatus, StockStatus::None);
  // Detached from the player, so moving the player no longer carries the item along on its way to
  // the stand.
  EXPECT_EQ(board1.Owner().Parent(), nullptr);
  EXPECT_EQ(world.Counter(StockType::Board), "1");
  EXPECT_EQ(world.backpack().stockIndexes, (std::array<int, 4>{2, 3, 3, 3}));
  EXPECT_EQ(LocalPosition(wood1), Slot(0));
  EXPECT_EQ(LocalPosition(wood2), Slot(1));
  EXPECT_EQ(LocalPosition(board2), Slot(2));
  world.ExpectConsistent();

  // It flies to the stand in world space and stays there for its receiver
  world.host().Step(60);
  EXPECT_EQ(board1.Owner().transform.Position(), stand);
  EXPECT_EQ(world.backpack().GetAnyStock().Get(), &wood1);
}

TEST_F(BackpackTest, EleventhItemOfAColumnStartsTheNextOne) {
  std::vector<Stock*> items;
  // Raised from the configured 10, which would refuse the eleventh item.
  world.backpack().MaxStock = 20;
  for (int i = 0; i < 11; ++i) items.push_back(&Take(StockType::Wood));
  world.host().Step(60);
  EXPECT_EQ(LocalPosition(*items[10]), Slot(10));
  EXPECT_EQ(LocalPosition(*items[10]).y, LocalPosition(*items[0]).y);
  EXPECT_FLOAT_EQ(LocalPosition(*items[10]).z, LocalPosition(*items[0]).z - 0.25f);
}

// Two wood and eight iron fill the ten places. Emptying sets the counters of those two kinds to
// "0", leaves the labels of board and rock blank, and puts the ten items into the manager's stock
// list.
TEST_F(BackpackTest, EmptyingResetsOnlyTheCountersOfCarriedKinds) {
  world.manager().backpack = &world.backpack();
  Take(StockType::Wood);
  Take(StockType::Iron);
  Take(StockType::Wood);
  for (int i = 0; i < 7; ++i) Take(StockType::Iron);
  ASSERT_TRUE(world.FullIconShown());
  // Taken before emptying, because the list may already hold items; the check is on the growth by
  // ten.
  const size_t pooled = world.manager().stockList.size();

  world.backpack().EmptyBackpack();
  EXPECT_TRUE(world.backpack().stockList.empty());
  EXPECT_EQ(world.backpack().stockIndexes, (std::array<int, 4>{0, 0, 0, 0}));
  for (const auto& [kind, count] : world.backpack().countDictionary) EXPECT_EQ(count, 0);
  EXPECT_EQ(world.Counter(StockType::Wood), "0");
  EXPECT_EQ(world.Counter(StockType::Iron), "0");
  EXPECT_EQ(world.Counter(StockType::Board), "");
  EXPECT_EQ(world.Counter(StockType::Rock), "");
  EXPECT_FALSE(world.FullIconShown());
  EXPECT_EQ(world.manager().stockList.size(), pooled + 10);
}

TEST_F(BackpackTest, ACapacityDropKeepsTheItemsButRefusesMore) {
  world.backpack().MaxStock = 5;
  for (int i = 0; i < 5; ++i) Take(StockType::Wood);
  // Five items stay carried against a limit of three. The free-space check must therefore also
  // refuse counts above the limit, not just a count equal to it.
  world.backpack().MaxStock = 3;
  EXPECT_EQ(world.backpack().stockList.size(), 5u);
  EXPECT_FALSE(world.backpack().CheckFreeSpace());
  Stock& extra = world.LooseItem(StockType::Wood, kFar, StockStatus::None);
  EXPECT_FALSE(world.backpack().GetStock(extra));
}

struct CapacityCase {
  const char* table;
  int level;
  int capacity;
};

class BackpackCapacityTest : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(BackpackCapacityTest, CapacityFollowsTheStoredBackpackLevel) {
  const CapacityCase& c = GetParam();
  StockWorld world("", stocktest::PlayerConfigFile(c.table));
  // The level has to be set before RefreshMaxStock, which works out MaxStock from it; setting the
  // level alone is not what the test relies on.
  world.hub().dataService->BackpackLevel = c.level;
  world.backpack().RefreshMaxStock();
  EXPECT_EQ(world.backpack().MaxStock, c.capacity);
}

// Thirty entries, so a level past the table would give (30 - 1) * 10 = 290, which is cut to the
// 200 slots.
std::string ManyLimits() {
  std::string table = "[";
  for (int i = 0; i < 30; ++i) table += std::string(i ? ", " : "") + "10";
  return table + "]";
}
// Kept at namespace scope because the capacity case holds only a pointer into this text, which
// must outlive the test run.
const std::string kManyLimits = ManyLimits();

INSTANTIATE_TEST_SUITE_P(BackpackLevels, BackpackCapacityTest,
                         ::testing::Values(CapacityCase{"[10, 20, 30]", 0, 10}, CapacityCase{"[10, 20, 30]", 2, 30},
                                           // Past the table: (length - 1) * 10, not the last entry
                                           CapacityCase{"[10, 20, 30]", 3, 20}, CapacityCase{"[10, 20, 30]", 9, 20},
                                           // Never more than there are slots
                                           CapacityCase{kManyLimits.c_str(), 40, 200}));

// ---- contacts through the real physics ----

class BackpackContactTest : public ::testing::Test {
 protected:
  // Gives the manager the player and the backpack before any frame is stepped, since the contacts
  // below end in changes to both.
  void SetUp() override {
    world.manager().playerObject = &world.player();
    world.manager().backpack = &world.backpack();
  }
  /// A pile holding `stock` at its first position, far from the player.
  Stockpile& PileWith(Stock& stock) {
    dw::SceneObject& pile = world.engine().CreateObject("Stockpile");
    pile.SetTag("Stockpile");
    pile.transform.SetPosition(kFar);
    Stockpile& record = pile.AddComponent<Stockpile>();
    stock.Owner().SetParent(&pile, false);
    // The item sits at the pile's origin and is its child, so moving the pile onto the player
    // brings the item into contact.
    stock.Owner().transform.SetLocalPosition(dw::Vec3(0.0f));
    // The pile keeps its own record of what it holds, so a pickup has to remove the entry here as
    // well as change the item's parent.
    record.stockObjects.emplace_back(&stock.Owner());
    return record;
  }
  void MoveTo(dw::SceneObject& object, dw::Vec3 position) {
    object.transform.SetPosition(position);
    // Contacts are found while frames run, so the move has no effect on the backpack until the
    // host has stepped.
    world.host().Step(3);
  }
  StockWorld world;
};

TEST_F(BackpackContactTest, WalkingIntoALooseItemPicksItUpFromItsPile) {
  Stock& board = world.LooseItem(StockType::Board, kFar);
  Stockpile& pile = PileWith(board);
  // Run while the pile is still far away, to show that the later pickup comes from the contact.
  world.host().Step(3);
  EXPECT_TRUE(world.backpack().stockList.empty());

  MoveTo(pile.Owner(), world.player().transform.Position());
  ASSERT_EQ(world.backpack().stockList.size(), 1u);
  EXPECT_EQ(world.backpack().stockList.front().Get(), &board);
  EXPECT_EQ(world.backpack().temp.Get(), &board);
  EXPECT_EQ(board.stockStatus, StockStatus::Carry);
  EXPECT_TRUE(pile.stockObjects.empty());
  EXPECT_EQ(world.Counter(StockType::Board), "1");
}

TEST_F(BackpackContactTest, OnlyIdleItemsArePickedUp) {
  for (StockStatus status : {StockStatus::Carry, StockStatus::None}) {
    Stock& stock = world.LooseItem(StockType::Wood, kFar, status);
    MoveTo(stock.Owner(), world.player().transform.Position());
    EXPECT_TRUE(world.backpack().stockList.empty());
    EXPECT_EQ(stock.Owner().Parent(), nullptr);
    // Moved off the player again, so the item of one round is not in contact during the next.
    MoveTo(stock.Owner(), kFar);
  }
  // Only objects tagged as stock items count
  Stock& untagged = world.LooseItem(StockType::Wood, kFar);
  untagged.Owner().SetTag("Untagged");
  MoveTo(untagged.Owner(), world.player().transform.Position());
  EXPECT_TRUE(world.backpack().stockList.empty());
}

TEST_F(BackpackContactTest, AFullBackpackLeavesTheItemOnThePileUntilThereIsRoom) {
  world.backpack().MaxStock = 1;
  Stock& carried = world.LooseItem(StockType::Wood, kFar, StockStatus::None);
  ASSERT_TRUE(world.backpack().GetStock(carried));
  world.host().Step(60);

  Stock& board = world.LooseItem(StockType::Board, kFar);
  Stockpile& pile = PileWith(board);
  MoveTo(pile.Owner(), world.player().transform.Position());
  EXPECT_EQ(world.backpack().stockList.size(), 1u);
  // A refused pickup leaves the item idle and on its pile, which is what lets a later contact take
  // it.
  EXPECT_EQ(board.stockStatus, StockStatus::Idle);
  EXPECT_EQ(board.Owner().Parent(), &pile.Owner());
  ASSERT_EQ(pile.stockObjects.size(), 1u);

  world.backpack().GiveStock(StockType::Wood, kFar);
  // Moving the pile away and back makes a fresh contact, now that the hand-over has freed the
  // single place.
  MoveTo(pile.Owner(), kFar);
  MoveTo(pile.Owner(), world.player().transform.Position());
  ASSERT_EQ(world.backpack().stockList.size(), 1u);
  EXPECT_EQ(world.backpack().stockList.front().Get(), &board);
  EXPECT_TRUE(pile.stockObjects.empty());
}

TEST_F(BackpackContactTest, AnEnemySendsThePlayerToSpawnWithAnEmptyBackpack) {
  world.manager().SpawnPoint = dw::Vec3(-4.0f, 0.0f, 3.0f);
  for (int i = 0; i < 3; ++i) {
    Stock& stock = world.LooseItem(StockType::Rock, kFar, StockStatus::None);
    ASSERT_TRUE(world.backpack().GetStock(stock));
  }
  world.host().Step(60);
  dw::SceneObject& crab = world.engine().CreateObject("Crab");
  crab.SetTag("Enemy");
  crab.transform.SetPosition(kFar);
  crab.AddComponent<dw::BoxCollider>();
  world.host().Step(2);

  // The half-unit offset puts the crab beside the player's centre but still in contact. The player
  // then jumps to the manager's SpawnPoint and loses the three rocks.
  MoveTo(crab, world.player().transform.Position() + dw::Vec3(0.5f, 0.0f, 0.0f));
  EXPECT_EQ(world.player().transform.Position(), dw::Vec3(-4.0f, 0.0f, 3.0f));
  EXPECT_TRUE(world.backpack().stockList.empty());
  EXPECT_EQ(world.Counter(StockType::Rock), "0");
}

TEST_F(BackpackContactTest, OtherTagsAreIgnored) {
  dw::SceneObject& rock = world.engine().CreateObject("Boulder");
  rock.SetTag("Seed");
  rock.transform.SetPosition(kFar);
  rock.AddComponent<dw::BoxCollider>();
  world.host().Step(2);
  // Remembered so that a reaction like the one to an enemy, which moves the player, would show as
  // a changed position.
  const dw::Vec3 before = world.player().transform.Position();
  MoveTo(rock, before);
  EXPECT_EQ(world.player().transform.Position(), before);
  EXPECT_TRUE(world.backpack().stockList.empty());
}

}  // namespace

}  // namespace dw::game
