// The whole game: the worn skin colour follows the stored number into every level start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HCService.h"
#include "core/SceneService.h"
#include "persistence/DataService.h"
#include "platform/render/MeshRenderer.h"
#include "player/SkinChanger.h"
#include "stock/MechanicManager.h"
#include "stock/PlayerConfiguration.h"
#include "support/GameHost.h"
#include "support/IslandRig.h"

namespace dw::test {
namespace {

// The map becomes the integer store the game starts with, so an empty one gives a first run and
// {"currentColor", 2} gives a returning player. One wood dock is enough, since these tests never
// look at the island itself.
GameHostOptions Island(std::map<std::string, int64_t> stored) {
  GameHostOptions options;
  options.scenes["Level 0"] =
      island::Level({island::Dock("Dock0", Vec3(0.0f, 0.0f, 10.0f), StockType::Wood, 2)}, {"Dock0"});
  options.buildList = std::vector<std::string>{"Splash", "Level 0"};
  options.storeInts = std::move(stored);
  return options;
}

// Reads the tint from slot 0 of the player's renderer rather than the stored number, so a number
// that is stored but never applied still fails the comparison.
Color Worn(GameHost& game) { return game.mechanics().skinChanger->meshRenderer->GetColor(0); }

TEST(PlayerInGameTest, AFirstRunWearsTheFirstColour) {
  GameHost game(Island({}));
  ASSERT_TRUE(game.StartAndPlay());
  EXPECT_EQ(Worn(game), game.hub().playerConfiguration->GetColor(0));
  for (const std::string& line : game.ErrorLines()) ADD_FAILURE() << "error line: " << line;
}

TEST(PlayerInGameTest, TheStoredColourIsWornAgainAfterTheLevelReloads) {
  GameHost game(Island({{"currentColor", 2}}));
  ASSERT_TRUE(game.StartAndPlay());
  EXPECT_EQ(Worn(game), game.hub().playerConfiguration->GetColor(2));

  // 3 differs from the 2 the game started with, so finding colour 3 after the reload shows that
  // the new choice was kept, not the starting value.
  game.mechanics().skinChanger->SetNewColor(3);
  EXPECT_EQ(Worn(game), game.hub().playerConfiguration->GetColor(3));
  // Kept only for comparison: the reload counts as done once the handle is set and points to
  // another component than this one.
  SkinChanger* before = game.mechanics().skinChanger.Get();
  game.hub().sceneService->LoadAllScenes();
  ASSERT_TRUE(game.StepUntil([&] {
    return game.mechanics().skinChanger.Get() != nullptr && game.mechanics().skinChanger.Get() != before;
  }));
  game.Step(2);
  EXPECT_EQ(Worn(game), game.hub().playerConfiguration->GetColor(3));
  EXPECT_EQ(game.data().currentColor, 3);
}

TEST(PlayerInGameTest, ANumberPastTheShortenedPaletteWearsItsLastColourAndStaysStored) {
  GameHost game(Island({{"currentColor", 40}}));
  ASSERT_TRUE(game.StartAndPlay());
  const std::vector<Color>& palette = game.hub().playerConfiguration->skinColors;
  // 40 lies past the end, so the last entry is worn, yet the stored number must stay 40 and not be
  // cut down to the last index.
  EXPECT_EQ(Worn(game), palette.back());
  EXPECT_EQ(game.data().currentColor, 40);
}

}  // namespace
}  // namespace dw::test
