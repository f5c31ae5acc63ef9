/*
 * Swaps two water set-ups once at start, relying on a check made while the scene loads.
 */
#include "monetization/AbWater.h"

#include <string>

#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"

namespace dw::game {

void AbWater::Describe(dw::TypeBuilder<AbWater>& type) {
  type.Field("waterObjects", &AbWater::waterObjects).Check([](const AbWater& water, dw::LoadContext& context) {
    // SetTest indexes entries 0 and 1 without a size test, so a shorter list must be refused here.
    if (water.waterObjects.size() < 2) {
      context.FailAt("waterObjects", "needs two water set-ups (0: hidden, 1: shown), it has " +
                                         std::to_string(water.waterObjects.size()));
    }
  });
}

void AbWater::OnStart() { SetTest(); }

void AbWater::SetTest() {
  waterObjects[0]->SetActive(false);
  waterObjects[1]->SetActive(true);
}

}  // namespace dw::game
