// Stands carry the names of their elements, taken from what each element is, and show them while the
// player is near or the guide points there, inside the screen.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiText.h"
#include "presentation/ElementName.h"
#include "presentation/GoalGuide.h"
#include "presentation/StandName.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"

namespace dw::test {
namespace {

TEST(StandName, EveryElementIsNamedForWhatItIs) {
  const std::vector<std::pair<int, std::vector<std::pair<std::string, std::string>>>> islands = {
      {0, {{"Dock 1", "Dock"}, {"Wood Converter", "Sawmill"}, {"Sawmill Upgrade", "Sawmill upgrade"},
           {"Axe Upgrade", "Axe"}, {"Bridge Lock", "Bridge"}, {"Hut Lock", "Hut"}, {"Garden Lock", "Garden"}}},
      {1, {{"Stone Converter", "Smelter"}, {"Pickaxe Upgrade", "Pickaxe"}, {"Backpack Upgrade", "Backpack"}}},
      {2, {{"Headland Lock", "Lookout"}, {"Fence Lock", "Fence"}}},
  };
  for (const auto& [level, names] : islands) {
    GameHostOptions options;
    options.storeInts = {{"currentLevel", level}};
    GameHost game(options);
    ASSERT_TRUE(game.StartAndPlay());
    for (const auto& [path, name] : names) {
      SCOPED_TRACE(path);
      SceneObject* element = game.engine().FindObject(path);
      ASSERT_NE(nullptr, element);
      EXPECT_EQ(name, ElementName::Of(*element));
    }
    // A stand that belongs to no element has no name
    EXPECT_EQ("", ElementName::Of(*game.mechanics().playerObject));
  }
}

TEST(StandName, ShowsWhereTheGuidePointsAndNearThePlayerInsideTheScreen) {
  GameHost game;
  ASSERT_TRUE(game.StartAndPlay());
  game.Step(3);
  Engine& engine = game.engine();
  const auto nameAt = [&](const std::string& demand) {
    SceneObject* object = engine.FindObject(demand);
    EXPECT_NE(nullptr, object) << demand;
    return object != nullptr ? object->GetComponent<StandName>() : nullptr;
  };
  StandName* dock = nameAt("Dock 1/Demand");
  StandName* hut = nameAt("Hut Lock/Demand");
  ASSERT_NE(nullptr, dock);
  ASSERT_NE(nullptr, hut);
  const GoalGuide& guide = *engine.FindObjectOfType<GoalGuide>();

  // Nothing carried: the guide points at a tree, so only a stand close by shows its name
  ASSERT_EQ(GoalGuide::Target::Node, guide.Aim());
  SceneObject& player = *game.mechanics().playerObject;
  const Vec3 dockStand = engine.FindObject("Dock 1/Demand/Stand")->transform.Position();
  const Vec3 hutStand = engine.FindObject("Hut Lock/Demand/Stand")->transform.Position();
  player.transform.SetPosition(hutStand + Vec3(0.0f, 0.05f, 3.0f));
  game.Step(3);
  EXPECT_TRUE(hut->Showing());
  EXPECT_EQ("Hut", hut->label->Text());
  const Vec3 at = player.transform.Position();
  EXPECT_EQ(glm::length(Vec2(dockStand.x - at.x, dockStand.z - at.z)) <= dock->nearDistance, dock->Showing());

  // Wood in the backpack: the guide points at the dock, whose name shows from afar; the hut's goes with distance
  game.mechanics().GetStockToBackPack(StockType::Wood, Vec3(0.0f, 1.0f, 0.0f));
  player.transform.SetPosition(dockStand + Vec3(0.0f, 0.05f, 12.0f));
  game.Step(3);
  ASSERT_EQ(GoalGuide::Target::Stand, guide.Aim());
  EXPECT_TRUE(dock->Showing());
  EXPECT_EQ("Dock", dock->label->Text());
  EXPECT_FALSE(hut->Showing());
  // Placed by the screen's world anchoring: in the picture and whole inside the screen
  const UiText& label = *dock->label;
  EXPECT_FALSE(label.OutOfPicture());
  const Vec2 screen = engine.GetInput().ScreenSize();
  const Vec2 centre = label.ScreenPosition();
  const Vec2 half = label.PixelSize() * 0.5f;
  EXPECT_GE(centre.x - half.x, -0.5f);
  EXPECT_LE(centre.x + half.x, screen.x + 0.5f);
  EXPECT_GE(centre.y - half.y, -0.5f);
  EXPECT_LE(centre.y + half.y, screen.y + 0.5f);
}

}  // namespace
}  // namespace dw::test
