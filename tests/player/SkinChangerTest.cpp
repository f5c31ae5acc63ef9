/*
 * Checks how a stored colour number becomes a tint on the player's body. Each test gets a freshly
 * started world holding the player and a statue with the same material. A test either writes the
 * number and calls LoadColor, or calls SetNewColor, which stores and tints in one step, and then
 * reads slot 0 of the body's renderer.
 */
#include <gtest/gtest.h>

#include "persistence/DataService.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "player/SkinChanger.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};

// A second object wearing the body's material, to show the tint stays on the player
const char* const kStatue = R"({"name": "Statue", "position": [20, 0, 20], "components": [
    {"type": "MeshRenderer", "fields": {"material": "materials/Skin.json"}}]})";

class SkinChangerTest : public ::testing::Test {
 protected:
  PlayerWorld world{PlayerWorldOptions{.objects = kStatue}};
  void SetUp() override { world.Start(); }
  MeshRenderer& body() { return *world.skin().meshRenderer; }
};

TEST_F(SkinChangerTest, TheOutlineIsSwitchedOnAtCreation) {
  ASSERT_TRUE(world.skin().outline);
  EXPECT_TRUE(world.skin().outline->Enabled());
}

struct ColorCase {
  int stored;
  Color worn;
};

class LoadColorTest : public SkinChangerTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(LoadColorTest, TintsTheBodyWithTheStoredNumber) {
  // Written straight into the data, so nothing but the LoadColor call below can bring the number
  // to the renderer.
  world.data().currentColor = GetParam().stored;
  world.skin().LoadColor();
  EXPECT_EQ(body().GetColor(0), GetParam().worn);
  // A number past a shortened palette is kept as stored
  EXPECT_EQ(world.data().currentColor, GetParam().stored);
}

// The cases sit on both sides of the palette's end: 3 is the last index and gives yellow, 4 is the
// first number past it, and 40 is far past it; both fall back to the same yellow.
INSTANTIATE_TEST_SUITE_P(Palette, LoadColorTest,
                         ::testing::Values(ColorCase{0, kRed}, ColorCase{2, kBlue}, ColorCase{3, kYellow},
                                           ColorCase{4, kYellow}, ColorCase{40, kYellow}));

TEST_F(SkinChangerTest, ANewColourIsStoredAndWornAtOnce) {
  world.skin().SetNewColor(2);
  EXPECT_EQ(world.data().currentColor, 2);
  EXPECT_EQ(body().GetColor(0), kBlue);
}

TEST_F(SkinChangerTest, TheTintChangesThePlayersRendererOnly) {
  MeshRenderer& statue = *world.Find("Statue").GetComponent<MeshRenderer>();
  // A copy taken before the tint, so the checks below compare against the untouched material
  // colour.
  const Color shared = statue.GetColor(0);
  world.skin().SetNewColor(3);
  EXPECT_EQ(body().GetColor(0), kYellow);
  EXPECT_EQ(statue.GetColor(0), shared);
  // The body's own material must keep its colour too: the tint belongs to the renderer, and
  // writing it into the material would recolour the statue.
  EXPECT_EQ(body().GetMaterial(0)->color, shared);
}

}  // namespace
}  // namespace dw::test
