/*
 * Swaps two gift objects once at start; both references must be set, since neither is checked
 * before use.
 */
#include "monetization/AbRewardedGift.h"

#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"

namespace dw::game {

void AbRewardedGift::Describe(dw::TypeBuilder<AbRewardedGift>& type) {
  type.Field("giftInUse", &AbRewardedGift::giftInUse).Field("giftRewarded", &AbRewardedGift::giftRewarded);
}

void AbRewardedGift::OnStart() { SetTest(); }

void AbRewardedGift::SetTest() {
  giftInUse->SetActive(false);
  giftRewarded->SetActive(true);
}

}  // namespace dw::game
