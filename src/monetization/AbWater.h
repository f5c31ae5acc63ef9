#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class SceneObject;
}  // namespace dw

namespace dw::game {

/// Level variant that swaps two water set-ups: the first is hidden, the second shown.
class AbWater : public dw::Component {
 public:
  /// Entry 0: the set-up hidden; entry 1: the one shown. At least two entries.
  std::vector<dw::Ref<dw::SceneObject>> waterObjects;

  /// Field a scene sets: "waterObjects"; fewer than two entries refuse the scene.
  static void Describe(dw::TypeBuilder<AbWater>& type);

  /// Applies the variant.
  void OnStart() override;
  /// Hides the first water set-up and shows the second.
  void SetTest();
};

}  // namespace dw::game
