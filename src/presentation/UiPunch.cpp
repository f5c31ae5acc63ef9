/*
 * Watches the text on its own object and plays a brief scale animation when it differs from the
 * copy in shown_. time_ is the clock of the punch, and a negative value means idle.
 */
#include "presentation/UiPunch.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiText.h"

namespace dw::game {

void UiPunch::Describe(dw::TypeBuilder<UiPunch>& type) {
  type.Field("punchSize", &UiPunch::punchSize)
      .Field("punchTime", &UiPunch::punchTime)
      .Check([](const UiPunch& punch, dw::LoadContext& context) {
        if (!(punch.punchTime > 0.0f)) context.FailAt("punchTime", "must be above 0 seconds");
      });
}

void UiPunch::OnStart() {
  text_ = Owner().GetComponent<dw::UiText>();
  // Taking the initial text as already seen keeps the first frame from punching.
  if (text_) shown_ = text_->Text();
}

void UiPunch::OnFrame(float deltaTime) {
  if (!text_) return;
  if (text_->Text() != shown_) {
    shown_ = text_->Text();
    // A change during a punch restarts it from the beginning.
    time_ = 0.0f;
  }
  if (time_ < 0.0f) return;
  time_ += deltaTime;
  const float t = std::min(time_ / punchTime, 1.0f);
  // Up at once, then back down along a smooth fall
  const float rise = std::min(t * 5.0f, 1.0f);
  const float fall = 1.0f - t;
  // The peak is at t = 0.2, where rise reaches 1 and fall is 0.8: with punchSize 0.45 the scale is
  // 1 + 0.45 * 0.64, about 1.29.
  const float size = 1.0f + punchSize * rise * fall * fall;
  GetTransform().SetLocalScale(dw::Vec3(size, size, 1.0f));
  if (t >= 1.0f) {
    GetTransform().SetLocalScale(dw::Vec3(1.0f));
    time_ = -1.0f;
  }
}

}  // namespace dw::game
