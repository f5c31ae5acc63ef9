/*
 * Presses the screen twice in one running world, first on a HUD button and then beside it, and
 * checks that a press either clicks the button or starts the movement stick, never both.
 */
#include <gtest/gtest.h>

#include "platform/object/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "player/Movement.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

PlayerWorldOptions WithButton() {
  PlayerWorldOptions options;
  // A HUD button in the middle of the default 540 x 960 screen: x 220..320, y 430..530
  options.objects = R"({"name": "Shop", "components": [{"type": "UiButton", "fields": {"size": [100, 100], "layer": 20}}]})";
  return options;
}

TEST(StickUnderButtonTest, APressOnAButtonClicksItWithoutStartingTheStickAndAPressBesideItSteers) {
  PlayerWorld world(WithButton());
  world.Start();
  world.Step(10);
  int clicks = 0;
  world.Find("Shop").GetComponent<UiButton>()->AddListener([&clicks] { ++clicks; });
  Movement& movement = world.movement();

  world.touch().Press({270.0f, 480.0f});
  world.Step(1);
  EXPECT_EQ(1, clicks);
  EXPECT_FALSE(movement.MoveActive);
  EXPECT_FALSE(movement.AnalogBase->ActiveSelf());
  world.touch().Release();
  world.Step(3);
  // Letting go must not count as a second click.
  EXPECT_EQ(1, clicks);

  // x stays at 270, within the button's 220..320, but y 300 is below its 430, so height alone puts
  // this press outside.
  world.touch().Press({270.0f, 300.0f});
  world.Step(1);
  EXPECT_EQ(1, clicks);
  EXPECT_TRUE(movement.MoveActive);
  EXPECT_TRUE(movement.AnalogBase->ActiveSelf());
}

}  // namespace
}  // namespace dw::test
