#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class SceneObject;
}  // namespace dw

namespace dw::game {

/// Level variant that swaps the scene's free gift for the rewarded gift box when the scene starts.
class AbRewardedGift : public dw::Component {
 public:
  /// The scene's ordinary gift object; hidden.
  dw::Ref<dw::SceneObject> giftInUse;
  /// The rewarded gift box; shown.
  dw::Ref<dw::SceneObject> giftRewarded;

  /// Fields a scene sets: "giftInUse", "giftRewarded".
  static void Describe(dw::TypeBuilder<AbRewardedGift>& type);

  /// Applies the variant.
  void OnStart() override;
  /// Hides the ordinary gift and shows the rewarded one.
  void SetTest();
};

}  // namespace dw::game
