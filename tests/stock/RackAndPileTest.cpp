/*
 * Boots the test island with a rack and a pile added and checks where items land, when they appear
 * and how they leave. The rack tests feed counts to RefreshFilledStock and let game time run
 * between checks, because part of its work happens in later frames. The pile tests lay products
 * taken from the manager's pool, then free entries directly or by walking the player into one. The
 * last test boots a host of its own, since it needs a scene with a bad field value.
 */
#include <gtest/gtest.h>

#include "stock/StockHolder.h"
#include "stock/StockWorld.h"
#include "stock/Stockpile.h"

namespace dw::game {

namespace {

// A rack with its grid marker and a pile, on a rotated and scaled stand so local placement matters
const char* kRackAndPile = R"(,
  {"name": "Rack", "position": [4.0, 0.0, 2.0], "rotation": [0.0, 90.0, 0.0], "scale": [2.0, 2.0, 2.0],
   "components": [{"type": "StockHolder", "fields": {"startPos": "Rack/Start", "increaseZ": 0.7, "increaseY": 0.3}}],
   "children": [{"name": "Start", "position": [0.5, 0.1, -1.0]}]},
  {"name": "Pile", "tag": "Stockpile", "position": [-6.0, 0.0, 0.0], "rotation": [0.0, 45.0, 0.0],
   "components": [{"type": "Stockpile", "fields": {"startX": 0.2, "startZ": -0.4}}]})";

// The tolerance absorbs float rounding from the turned and scaled parents.
void ExpectNear(const dw::Vec3& actual, const dw::Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class RackTest : public ::testing::Test {
 protected:
  // Must stay above the component references: members are built in declaration order, and the
  // lookups need the booted engine.
  stocktest::StockWorld world{kRackAndPile};
  StockHolder& rack = *world.engine().FindObjectOfType<StockHolder>();

  /// Runs frames until `seconds` of game time have passed.
  void Wait(double seconds) {
    // The end is fixed from the current game time, so waits add up across calls. The cap of 1000
    // frames ends the loop even if the clock stalls.
    const double end = world.engine().Time() + seconds;
    world.host().StepUntil([&] { return world.engine().Time() >= end; }, 1000);
  }
  size_t PoolSize() { return world.manager().stockList.size(); }
};

TEST_F(RackTest, ACountIsFollowedOneItemNowAndOneHalfASecondLater) {
  rack.SetValues(StockType::Rock);
  rack.RefreshFilledStock(3);
  EXPECT_EQ(rack.GetStockListCount(), 1);
  Wait(0.4);
  EXPECT_EQ(rack.GetStockListCount(), 1);
  // Together with the 0.4 before, 0.6 seconds have passed, just beyond the half-second delay.
  Wait(0.2);
  EXPECT_EQ(rack.GetStockListCount(), 2);
  Wait(2.0);
  EXPECT_EQ(rack.GetStockListCount(), 2) << "the third item waits for the next count";
  rack.RefreshFilledStock(3);
  EXPECT_EQ(rack.GetStockListCount(), 3);

  for (const auto& object : rack.stockObjects) {
    const Stock& item = *object->GetComponent<Stock>();
    EXPECT_EQ(item.stockType, StockType::Rock);
    EXPECT_EQ(item.stockStatus, StockStatus::None) << "rack items are never picked up";
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(object->Parent(), &rack.Owner());
  }
}

TEST_F(RackTest, AZeroCountSendsTheItemsBackToThePoolLastFirst) {
  rack.SetValues(StockType::Wood);
  rack.RefreshFilledStock(2);
  Wait(0.6);
  ASSERT_EQ(rack.GetStockListCount(), 2);
  // These references keep both items reachable for the checks after the rack has dropped them.
  dw::Ref<dw::SceneObject> first = rack.stockObjects[0];
  dw::Ref<dw::SceneObject> second = rack.stockObjects[1];
  // Read after both items are laid, so the returns can be counted without knowing how large the
  // pool starts.
  const size_t pooled = PoolSize();

  rack.RefreshFilledStock(0);
  ASSERT_EQ(rack.GetStockListCount(), 1);
  EXPECT_EQ(rack.stockObjects[0], first) << "the most recently laid item leaves first";
  EXPECT_FALSE(second->ActiveSelf());
  EXPECT_EQ(second->Parent(), nullptr);
  EXPECT_EQ(PoolSize(), pooled + 1);

  // No further count is given: the single zero also drives the second removal, once the delay has
  // passed.
  Wait(0.6);
  EXPECT_EQ(rack.GetStockListCount(), 0);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(PoolSize(), pooled + 2);
}

TEST_F(RackTest, TheSixthItemStartsTheSecondRow) {
  rack.SetValues(StockType::Wood);
  // Each call asks for one item more than the rack holds and lays it at once, so six items need no
  // frames in between.
  for (int count = 1; count <= 6; ++count) rack.RefreshFilledStock(count);
  ASSERT_EQ(rack.GetStockListCount(), 6);
  const dw::Vec3 base(0.5f, 0.1f, -1.0f);
  // A row holds five items along local z: index 4 lies at -1.0 + 4 * 0.7 = 1.8, and index 5
  // returns to z -1.0 with y raised to 0.4.
  for (int i = 0; i < 5; ++i) {
    ExpectNear(rack.stockObjects[static_cast<size_t>(i)]->transform.LocalPosition(),
               base + dw::Vec3(0.0f, 0.0f, 0.7f * static_cast<float>(i)));
  }
  ExpectNear(rack.stockObjects[5]->transform.LocalPosition(), base + dw::Vec3(0.0f, 0.3f, 0.0f));
  EXPECT_TRUE(world.host().log().Contains("(1, 0)"));
}

TEST_F(RackTest, ItemsKeepTheConfiguredWorldSizeAndNoTurnOnTheRack) {
  rack.SetValues(StockType::Wood);
  rack.RefreshFilledStock(1);
  // The rack is scaled by 2, so a world size of 0.8 requires the item to be scaled down to 0.4
  // locally.
  dw::SceneObject& item = *rack.stockObjects[0];
  ExpectNear(item.transform.LossyScale(), dw::Vec3(0.8f));
  ExpectNear(item.transform.LocalEulerAngles(), dw::Vec3(0.0f));
}

TEST_F(RackTest, SettingTheKindAgainStartsAnEmptyRack) {
  rack.SetValues(StockType::Wood);
  rack.RefreshFilledStock(1);
  rack.SetValues(StockType::Rock);
  EXPECT_EQ(rack.GetStockListCount(), 0);
  EXPECT_EQ(rack.stockType, StockType::Rock);
}

class PileTest : public RackTest {
 protected:
  Stockpile& pile = *world.engine().FindObjectOfType<Stockpile>();

  /// Lays a fresh product on the pile, as the converter does.
  dw::SceneObject& Product() {
    // Starts well away from the pile, so an item that PutStock failed to move would miss its
    // expected place.
    Stock& stock = world.LooseItem(StockType::Board, dw::Vec3(1.0f, 2.0f, 3.0f));
    pile.PutStock(stock.Owner());
    return stock.Owner();
  }
};

TEST_F(PileTest, GridFillsTheGroundInPairsThenTheLayerAbove) {
  // This pile is not the one in the scene, so the configured start offsets do not apply and the
  // results are bare grid offsets.
  Stockpile fresh;
  struct Case {
    int t;
    dw::Vec3 position;
  };
  // Eight items make a layer of four pairs. Index 17 is layer 17 / 8 = 2, row 0, second of its
  // pair, giving (-1.1, 1.0, 0); index 7 is layer 0, row 3, giving z 3 * 0.85 = 2.55.
  for (const Case& c : {Case{0, {0.0f, 0.0f, 0.0f}}, Case{1, {-1.1f, 0.0f, 0.0f}}, Case{2, {0.0f, 0.0f, 0.85f}},
                        Case{7, {-1.1f, 0.0f, 2.55f}}, Case{8, {0.0f, 0.5f, 0.0f}}, Case{17, {-1.1f, 1.0f, 0.0f}}}) {
    SCOPED_TRACE(c.t);
    ExpectNear(fresh.CalculatePosition(c.t), c.position);
  }
}

TEST_F(PileTest, TheNinthItemLiesHalfAUnitAboveTheFirst) {
  std::vector<dw::SceneObject*> items;
  for (int i = 0; i < 9; ++i) items.push_back(&Product());
  const dw::Vec3 first = items[0]->transform.LocalPosition();
  ExpectNear(first, dw::Vec3(0.2f, 0.0f, -0.4f));
  ExpectNear(items[8]->transform.LocalPosition(), first + dw::Vec3(0.0f, 0.5f, 0.0f));
  for (dw::SceneObject* item : items) {
    EXPECT_EQ(item->Parent(), &pile.Owner());
    EXPECT_TRUE(item->ActiveSelf());
    EXPECT_EQ(item->GetComponent<Stock>()->stockStatus, StockStatus::Idle);
    ExpectNear(item->transform.LossyScale(), dw::Vec3(0.8f));
  }
}

TEST_F(PileTest, AFreedPositionTakesTheNextProduct) {
  Product();
  dw::SceneObject& second = Product();
  Product();
  // The list keeps its length so that the third item's index, and with it its grid position, stays
  // valid.
  pile.RemoveFromList(second);
  ASSERT_EQ(pile.stockObjects.size(), 3u);
  EXPECT_FALSE(pile.stockObjects[1]) << "a pick-up in the middle leaves an empty entry";

  dw::SceneObject& next = Product();
  EXPECT_EQ(pile.stockObjects.size(), 3u);
  EXPECT_EQ(pile.stockObjects[1], &next);
  ExpectNear(next.transform.LocalPosition(), dw::Vec3(0.2f - 1.1f, 0.0f, -0.4f));
}

TEST_F(PileTest, PickingTheLastEntryShortensTheListAndAStrangerChangesNothing) {
  Product();
  dw::SceneObject& last = Product();
  // Taken in world space, so the comparison holds whatever parent the item has after removal.
  const dw::Vec3 placed = last.transform.Position();
  pile.RemoveFromList(last);
  EXPECT_EQ(pile.stockObjects.size(), 1u);
  ExpectNear(last.transform.Position(), placed);

  Stock& stranger = world.LooseItem(StockType::Wood);
  pile.RemoveFromList(stranger.Owner());
  EXPECT_EQ(pile.stockObjects.size(), 1u);
  EXPECT_TRUE(pile.stockObjects[0]);
}

TEST_F(PileTest, ThePlayerWalkingIntoAProductPicksItOff) {
  dw::SceneObject& product = Product();
  // Puts the player's pick-up trigger over the product. The pick-up happens while frames run,
  // hence the wait; the freed entry is the last one, so the list ends up empty.
  world.player().transform.SetPosition(product.transform.Position());
  ASSERT_TRUE(world.host().StepUntil([&] { return world.backpack().stockList.size() == 1; }, 300));
  EXPECT_TRUE(pile.stockObjects.empty());
}

TEST(StockHolderFile, AKindOutsideTheFourIsRefused) {
  dw::test::TestHost host([](dw::Engine& engine) { RegisterGame(engine); });
  // The four kinds are numbered 0 to 3, so 7 names none; the error is logged and the component is
  // absent from the running scene.
  host.WriteScenes({{"Main", R"({"objects": [{"name": "Rack", "components": [
      {"type": "StockHolder", "fields": {"stockType": 7}}]}]})"}});
  host.Start();
  host.Step(3);
  EXPECT_TRUE(host.log().HasError("stockType"));
  EXPECT_EQ(host.engine().FindObjectOfType<StockHolder>(), nullptr);
}

}  // namespace

}  // namespace dw::game
