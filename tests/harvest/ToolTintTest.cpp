// The axe and pickaxe wear the colour of their level from the converter tables.
#include <gtest/gtest.h>

#include "core/HCService.h"
#include "harvest/Hand.h"
#include "platform/render/MeshRenderer.h"
#include "production/ConverterConfiguration.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"

namespace dw::test {
namespace {

TEST(ToolTint, ToolsTakeTheLevelColourOnBootAndOnEveryNewStrength) {
  GameHostOptions options;
  options.storeInts = {{"AxeToolsLevel", 2}, {"PickaxeToolsLevel", 3}};
  GameHost game(options);
  ASSERT_TRUE(game.StartAndPlay());
  const ConverterConfiguration& colours = *game.hub().converterConfiguration;
  Hand* hand = game.mechanics().playerObject->GetComponentInChildren<Hand>(true);
  ASSERT_NE(nullptr, hand);

  // The stored levels are handed to the tools while the island is prepared
  EXPECT_EQ(colours.GetColor(2), hand->axeMesh->GetColor(0));
  EXPECT_EQ(colours.GetColor(3), hand->pickaxeMesh->GetColor(0));

  hand->SetSlashStrenght(4, 9);
  EXPECT_EQ(colours.GetColor(4), hand->axeMesh->GetColor(0));
  if (hand->axeMesh->SlotCount() > 1) {
    EXPECT_EQ(colours.GetColor(4), hand->axeMesh->GetColor(1));
  }
  // Beyond the table the last colour is worn
  EXPECT_EQ(colours.GetColor(99), hand->pickaxeMesh->GetColor(0));
  EXPECT_NE(colours.GetColor(2), colours.GetColor(4)) << "the table must tell these levels apart";
}

}  // namespace
}  // namespace dw::test
