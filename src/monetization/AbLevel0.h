#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "platform/object/Routine.h"

namespace dw {
class SceneObject;
}  // namespace dw

namespace dw::game {

class Demand;

/// Level variant: hides a set of objects and makes the level's docks ask for five wood.
class AbLevel0 : public dw::Component {
 public:
  /// Objects the variant hides.
  std::vector<dw::Ref<dw::SceneObject>> objectsToDisable;
  /// Demands of the level's docks whose requirement the variant replaces.
  std::vector<dw::Ref<Demand>> docks;

  /// Fields a scene sets: "objectsToDisable", "docks".
  static void Describe(dw::TypeBuilder<AbLevel0>& type);

  /// Begins applying the variant.
  void OnStart() override;
  /// Waits for the next physics step, after every dock has set its own requirement, then applies the variant.
  dw::Routine SetTest();

  /// Wood each dock asks for in this variant.
  static constexpr int kDockWood = 5;
};

}  // namespace dw::game
