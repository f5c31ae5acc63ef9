// The water line holds the character on every island: dragging towards the sea for a long while leaves
// it standing on the sand, with its stack, instead of sinking and starting again at the spawn point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/HCService.h"
#include "core/SceneService.h"
#include "persistence/DataService.h"
#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

struct Drag {
  const char* name;
  Vec2 finger;  // relative to where the finger goes down; right walks towards -x, up towards -z
};

TEST(Shore, DraggingTowardsTheSeaLeavesTheCharacterOnLandOnEveryIsland) {
  const Drag drags[] = {{"west", {120.0f, 0.0f}}, {"south", {0.0f, -120.0f}}, {"north-east", {-85.0f, 85.0f}}};
  int islands = 1;
  for (int island = 0; island < islands; ++island) {
    for (const Drag& drag : drags) {
      SCOPED_TRACE("island " + std::to_string(island) + ", " + drag.name);
      GameHostOptions options;
      options.storeInts = {{"currentLevel", island}, {"levelProgress", 0}};
      GameHost game(options);
      ASSERT_TRUE(game.StartAndPlay());
      islands = game.scenes().sceneNumber;
      auto& pad = static_cast<TouchPad&>(game.engine().AddModule(std::make_unique<TouchPad>()));
      const Vec2 rest(270.0f, 300.0f);
      pad.Press(rest);
      game.Step(2);
      pad.Move(rest + drag.finger);
      // Long enough to cross any island several times over
      float lowest = 10.0f;
      for (int frame = 0; frame < 60 * 8; ++frame) {
        game.Step();
        lowest = std::min(lowest, game.mechanics().playerObject->transform.Position().y);
      }
      pad.Release();
      EXPECT_GT(lowest, -0.3f) << "the character went into the water";
    }
  }
}

}  // namespace
}  // namespace dw::test
