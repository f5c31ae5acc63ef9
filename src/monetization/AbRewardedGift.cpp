#include "monetization/AbRewardedGift.h"

#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"

void AbRewardedGift::Describe(dw::TypeBuilder<AbRewardedGift>& type) {
  type.Field("giftInUse", &AbRewardedGift::giftInUse).Field("giftRewarded", &AbRewardedGift::giftRewarded);
}

void AbRewardedGift::OnStart() { SetTest(); }

void AbRewardedGift::SetTest() {
  giftInUse->SetActive(false);
  giftRewarded->SetActive(true);
}
