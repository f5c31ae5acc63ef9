/*
 * Checks the mechanics manager's pool of stock items and the actions that draw from it or return
 * to it. A level start fills the pool with 30 inactive items; draws come from the front, returns
 * go to the back, and a draw from a nearly empty pool creates a new item first or last so that two
 * remain. Items carried in the backpack have left the pool and come back when a take is refused or
 * the player is sent to spawn. The last tests cover the camera's timed return and the error for an
 * unset template.
 */
#include <gtest/gtest.h>

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/camera/VirtualCamera.h"
#include "stock/StockWorld.h"

namespace dw::game {

using stocktest::StockWorld;

namespace {

// Counts items in the live scenes whether or not they are active or in the pool. Compared with the
// pool size, this shows whether an item was newly made or merely moved.
int CountStockObjects(dw::Engine& engine) {
  int count = 0;
  for (dw::Scene* scene : engine.LiveScenes()) {
    for (const auto& object : scene->Objects()) {
      if (object->GetComponent<Stock>() != nullptr) ++count;
    }
  }
  return count;
}

// A level start refills the pool while the binding still waits for the player
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before PrepareMechanics so that the binding does not find the player. Tests that need
    // the backpack, player or camera therefore set those links themselves.
    world.player().SetActive(false);
    world.manager().PrepareMechanics();
  }
  StockWorld world;
};

TEST_F(PoolTest, LevelStartLeavesThirtyInactiveNoneItems) {
  MechanicManager& manager = world.manager();
  ASSERT_EQ(manager.stockList.size(), 30u);
  for (const auto& item : manager.stockList) {
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->ActiveSelf());
    EXPECT_EQ(item->Parent(), nullptr);
    EXPECT_EQ(item->Tag(), "Stock");
    EXPECT_EQ(item->GetComponent<Stock>()->stockStatus, StockStatus::None);
    // Made in the level scene, not beside the services that survive scene changes
    EXPECT_EQ(item->GetScene(), world.engine().Scenes().ActiveScene().get());
  }
  EXPECT_EQ(CountStockObjects(world.engine()), 30);
}

TEST_F(PoolTest, SecondLevelStartForgetsTheOldItems) {
  // One item is out of the pool when the level starts again. The new pool still has 30 items, and
  // the total of 60 counts the drawn one among the old.
  world.manager().GetStock();
  world.manager().PrepareMechanics();
  EXPECT_EQ(world.manager().stockList.size(), 30u);
  // The old ones stay in their scene, untouched
  EXPECT_EQ(CountStockObjects(world.engine()), 60);
}

TEST_F(PoolTest, DrawsTopUpOnceThePoolIsDownToTwo) {
  MechanicManager& manager = world.manager();
  // 30 - 28 leaves two items with nothing created. From then on each draw adds one, so the 29th
  // brings the total to 31 and five more bring it to 36.
  for (int i = 0; i < 28; ++i) manager.GetStock();
  EXPECT_EQ(manager.stockList.size(), 2u);
  EXPECT_EQ(CountStockObjects(world.engine()), 30);

  manager.GetStock();
  EXPECT_EQ(manager.stockList.size(), 2u);
  EXPECT_EQ(CountStockObjects(world.engine()), 31);
  for (int i = 0; i < 5; ++i) manager.GetStock();
  EXPECT_EQ(manager.stockList.size(), 2u);
  EXPECT_EQ(CountStockObjects(world.engine()), 36);
}

TEST_F(PoolTest, DrawsComeOldestFirstAndReturnsGoToTheBack) {
  MechanicManager& manager = world.manager();
  dw::SceneObject* oldest = manager.stockList.front().Get();
  dw::SceneObject& first = manager.GetStock();
  EXPECT_EQ(&first, oldest);
  // A drawn item is still inactive; whoever draws it has to switch it on.
  EXPECT_FALSE(first.ActiveSelf());
  manager.ReturnStock(*first.GetComponent<Stock>());
  EXPECT_EQ(manager.stockList.back().Get(), &first);
  EXPECT_EQ(manager.stockList.size(), 30u);
}

TEST_F(PoolTest, ReturnStockUnparentsKeepsWorldPlacementAndStatus) {
  MechanicManager& manager = world.manager();
  dw::SceneObject& slot = *world.player().Find("BackpackSlot");
  world.player().transform.SetPosition(dw::Vec3(4.0f, 0.0f, -2.0f));
  dw::SceneObject& item = manager.GetStock();
  item.SetActive(true);
  item.SetParent(&slot, false);
  item.transform.SetLocalPosition(dw::Vec3(0.0f, 0.5f, -0.25f));
  item.GetComponent<Stock>()->SetStatus(StockStatus::Carry);
  // Taken while the item still hangs on the moved player, so the check after the return proves
  // that losing the parent did not shift it.
  const dw::Vec3 worldPosition = item.transform.Position();

  manager.ReturnStock(*item.GetComponent<Stock>());
  EXPECT_EQ(item.Parent(), nullptr);
  EXPECT_FALSE(item.ActiveSelf());
  EXPECT_NEAR(glm::distance(item.transform.Position(), worldPosition), 0.0f, 1e-5f);
  // The status is not reset on return, so a pooled item is not necessarily None and code that
  // reuses one must set the status itself.
  EXPECT_EQ(item.GetComponent<Stock>()->stockStatus, StockStatus::Carry);
  EXPECT_EQ(manager.stockList.back().Get(), &item);
}

TEST_F(PoolTest, ConvertStockSwapsMeshAndMaterialOnly) {
  const StockConfigurations& config = *world.hub().stockConfigurations;
  struct Case {
    int kind;
    std::shared_ptr<dw::Mesh> mesh;
    std::shared_ptr<dw::Material> material;
  };
  const Case cases[] = {{0, config.Wood, config.WoodMat},
                        {1, config.Board, config.BoardMat},
                        {2, config.Stone, config.StoneMat},
                        {3, config.Iron, config.IronMat},
                        {7, config.Iron, config.IronMat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A fresh item for each case, so a mesh or material left over from the case before cannot make
    // a failed conversion pass.
    dw::SceneObject& item = world.manager().GetStock();
    item.transform.SetPosition(dw::Vec3(1.0f, 2.0f, 3.0f));
    item.transform.SetLocalScale(dw::Vec3(0.5f));
    Stock& stock = *item.GetComponent<Stock>();
    stock.ConvertStock(static_cast<StockType>(c.kind));
    // Kind 7 keeps its own number although it gets the iron look, so the stored kind and the
    // appearance can differ.
    EXPECT_EQ(static_cast<int>(stock.stockType), c.kind);
    EXPECT_EQ(item.GetComponent<dw::MeshFilter>()->GetMesh(), c.mesh);
    EXPECT_EQ(item.GetComponent<dw::MeshRenderer>()->GetMaterial(0), c.material);
    EXPECT_EQ(stock.stockStatus, StockStatus::None);
    EXPECT_FALSE(item.ActiveSelf());
    EXPECT_EQ(item.transform.Position(), dw::Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(item.transform.LocalScale(), dw::Vec3(0.5f));
  }
}

TEST_F(PoolTest, StockToBackpackPlacesConvertsAndFiles) {
  MechanicManager& manager = world.manager();
  // The backpack has to be linked by hand here, as the inactive player keeps the binding waiting.
  manager.backpack = &world.backpack();
  manager.GetStockToBackPack(StockType::Rock, dw::Vec3(3.0f, 1.0f, 2.0f));
  ASSERT_EQ(world.backpack().stockList.size(), 1u);
  Stock& carried = *world.backpack().stockList.front();
  EXPECT_EQ(carried.stockType, StockType::Rock);
  EXPECT_EQ(carried.stockStatus, StockStatus::Carry);
  EXPECT_TRUE(carried.Owner().ActiveSelf());
  // It starts its flight from where the node was hit
  EXPECT_NEAR(glm::distance(carried.Owner().transform.Position(), dw::Vec3(3.0f, 1.0f, 2.0f)), 0.0f, 1e-5f);
  EXPECT_EQ(manager.stockList.size(), 29u);
}

TEST_F(PoolTest, StockToAFullBackpackGoesBackToThePool) {
  MechanicManager& manager = world.manager();
  manager.backpack = &world.backpack();
  world.backpack().MaxStock = 1;
  manager.GetStockToBackPack(StockType::Wood, dw::Vec3(0.0f));
  ASSERT_EQ(manager.stockList.size(), 29u);
  // The second item is drawn, refused by the full pack and put back, so the pool goes from 29 to
  // 28 and back to 29.
  manager.GetStockToBackPack(StockType::Wood, dw::Vec3(5.0f, 0.0f, 0.0f));
  EXPECT_EQ(world.backpack().stockList.size(), 1u);
  EXPECT_EQ(manager.stockList.size(), 29u);
  EXPECT_FALSE(manager.stockList.back()->ActiveSelf());
}

TEST_F(PoolTest, MovePlayerToSpawnReturnsEveryCarriedItem) {
  MechanicManager& manager = world.manager();
  manager.playerObject = &world.player();
  manager.backpack = &world.backpack();
  manager.SpawnPoint = dw::Vec3(-3.0f, 0.5f, 7.0f);
  for (StockType kind : {StockType::Wood, StockType::Iron, StockType::Wood}) {
    manager.GetStockToBackPack(kind, dw::Vec3(1.0f, 0.0f, 0.0f));
  }
  // 30 - 3: the items now carried are missing from the pool and must bring it back to 30 below.
  ASSERT_EQ(manager.stockList.size(), 27u);
  world.player().transform.SetPosition(dw::Vec3(10.0f, 0.0f, 10.0f));

  manager.MovePlayerToSpawn();
  EXPECT_EQ(world.player().transform.Position(), dw::Vec3(-3.0f, 0.5f, 7.0f));
  EXPECT_TRUE(world.backpack().stockList.empty());
  EXPECT_EQ(manager.stockList.size(), 30u);
  for (const auto& item : manager.stockList) {
    EXPECT_FALSE(item->ActiveSelf());
    EXPECT_EQ(item->Parent(), nullptr);
  }
}

TEST_F(PoolTest, CameraLookAtReturnsToThePlayerAfterOnePointSixSeconds) {
  MechanicManager& manager = world.manager();
  dw::SceneObject& camera = world.engine().CreateObject("CM vcam");
  camera.SetTag("CMvcam");
  dw::VirtualCamera& vcam = camera.AddComponent<dw::VirtualCamera>();
  manager.vcam = &vcam;
  manager.playerObject = &world.player();
  dw::SceneObject& dock = world.engine().CreateObject("Dock");

  const double start = world.engine().Time();
  // The routine runs up to its first wait within this call, so the camera already follows the dock
  // before a frame is stepped.
  manager.StartRoutine(manager.CameraLookAt(&dock));
  EXPECT_EQ(vcam.Follow().Get(), &dock);
  EXPECT_EQ(vcam.LookAt().Get(), &dock);
  // The focused object may vanish meanwhile; the camera still comes back
  dock.SetActive(false);
  // At 1.5 s the camera must still be on the dock. The return is then expected from 1.6 s and
  // before 1.7 s, which leaves room for the frame length.
  world.host().StepUntil([&] { return world.engine().Time() - start >= 1.5; });
  EXPECT_EQ(vcam.Follow().Get(), &dock);
  world.host().StepUntil([&] { return vcam.Follow().Get() == &world.player(); }, 60);
  EXPECT_GE(world.engine().Time() - start, 1.6 - 1e-9);
  EXPECT_LT(world.engine().Time() - start, 1.7);
  EXPECT_EQ(vcam.Follow().Get(), &world.player());
  EXPECT_EQ(vcam.LookAt().Get(), &world.player());
}

// The message has to name the missing field, so that whoever forgot to set the template can find
// it. An exception of another type would not be caught here and would fail the test.
TEST(PoolSetupTest, MissingTemplateIsAClearMisuse) {
  StockWorld world;
  world.manager().stock_prefab.reset();
  try {
    world.manager().CreateNewStock();
    FAIL() << "expected a logic_error";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("stock_prefab"), std::string::npos);
  }
}

}  // namespace

}  // namespace dw::game
