// The first island played by scripted pointer input alone: chop a tree, carry the logs, repair the
// first dock, then walk towards the sea, where the wall at the water line holds the character.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/HCService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/UiText.h"
#include "presentation/StockInterface.h"
#include "presentation/UIService.h"
#include "production/Demand.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"
#include "support/Program.h"

namespace dw::test {
namespace {

const std::string kScript = std::string(DRIFTWOOD_TEST_DATA) + "/level0-first-dock.jsonl";

Backpack& PlayerBackpack() { return *HCService::instance->mechanicManager->backpack; }
Vec3 PlayerPosition() { return HCService::instance->mechanicManager->playerObject->transform.Position(); }
std::string WoodCounter() { return HCService::instance->uiService->stockUIList[0]->text->Text(); }

TEST(FirstDockPlay, ScriptedPointerInputChopsCarriesAndRepairsTheFirstDock) {
  GameHost game;
  game.Start();
  game.engine().AddModule(ScriptedInput::Load(kScript));
  ASSERT_TRUE(game.StepUntilLogged("SplashOff is Fired", 200));

  // Up the screen walks to the first tree; each swing that touches it yields one log
  ASSERT_TRUE(game.StepUntil([] { return PlayerBackpack().stockList.size() == 1; }, 400));
  EXPECT_EQ("1", WoodCounter());
  ASSERT_TRUE(game.StepUntil([] { return PlayerBackpack().stockList.size() == 3; }, 200));
  EXPECT_EQ("3", WoodCounter());
  EXPECT_LT(PlayerPosition().z, -1.0f);

  // After the tree grows back the player carries six logs, then walks right onto the dock's stand
  ASSERT_TRUE(game.StepUntil([] { return PlayerBackpack().stockList.size() == 6; }, 600));
  Demand* demand = nullptr;
  for (Demand* candidate : game.engine().FindObjectsOfType<Demand>()) {
    if (candidate->Owner().Parent() && candidate->Owner().Parent()->Name() == "Dock 1") demand = candidate;
  }
  ASSERT_NE(nullptr, demand);
  ASSERT_TRUE(game.StepUntil([&] { return demand->filledStock == 1; }, 400));
  const int64_t firstItem = game.engine().FrameCount();
  ASSERT_TRUE(game.StepUntil([&] { return demand->filledStock == 2; }, 200));
  EXPECT_GT(game.engine().FrameCount(), firstItem) << "one item per hand-over interval";
  ASSERT_TRUE(game.StepUntilLogged("insAd is Fired", 300));
  // The first island's variant makes the dock ask for five logs, whatever the dock itself says
  EXPECT_EQ(5, demand->requiredStock);
  EXPECT_EQ(1u, PlayerBackpack().stockList.size());
  EXPECT_EQ("1", WoodCounter());

  // Towards the sea: the wall at the water line holds the character on the sand, log and all
  game.Step(static_cast<int>(1170 - game.engine().FrameCount()));
  EXPECT_EQ(1u, PlayerBackpack().stockList.size());
  EXPECT_GT(PlayerPosition().y, -0.3f);
  EXPECT_LT(PlayerPosition().x, -7.0f) << "it walked up to the water line";
  EXPECT_TRUE(game.log().Lines().size() > 0);
  for (const auto& line : game.log().Lines()) EXPECT_FALSE(line.error) << line.text;
}

TEST(FirstDockPlay, TheProgramPlaysTheSameScriptFromTheCommandLine) {
  TempDir data;
  const ProgramRun run = RunProgram("--headless --frames 1300 --input '" + kScript + "' --data-dir " +
                                    Quote(data.Path() / "save"));
  ASSERT_EQ(0, run.exitCode);
  const std::string& log = run.outText;
  const size_t splashOff = log.find("SplashOff is Fired");
  ASSERT_NE(std::string::npos, splashOff);
  EXPECT_NE(std::string::npos, log.find("insAd is Fired", splashOff));
  EXPECT_EQ("", run.errText);
}

}  // namespace
}  // namespace dw::test
