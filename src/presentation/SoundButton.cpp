/*
 * Links a button to the stored sound switch and swaps its icon to match. The switch in DataService
 * is the only source of truth: Toggle writes it, and Show reads it back after a press and on each
 * frame.
 */
#include "presentation/SoundButton.h"

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"

namespace dw::game {

void SoundButton::Describe(dw::TypeBuilder<SoundButton>& type) {
  type.Field("button", &SoundButton::button)
      .Field("icon", &SoundButton::icon)
      .Field("onSprite", &SoundButton::onSprite)
      .Field("offSprite", &SoundButton::offSprite);
}

void SoundButton::OnStart() {
  // The listener holds a Ref and tests it, so a press after this component is gone does nothing.
  button->AddListener([self = dw::Ref<SoundButton>(this)] {
    if (self) self->Toggle();
  });
  Show();
}

void SoundButton::OnFrame(float deltaTime) {
  (void)deltaTime;
  Show();
}

void SoundButton::Toggle() {
  DataService& data = *HCService::instance->dataService;
  data.SetSound(!data.SoundOn);
  Show();
}

void SoundButton::Show() {
  const bool on = HCService::instance->dataService->SoundOn;
  // Skips the sprite change while nothing differs. shown_ is false until the first call, which
  // forces the icon to be set once even if the switch equals shownOn_'s initial value.
  if (shown_ && on == shownOn_) return;
  icon->SetSprite(on ? onSprite : offSprite);
  shownOn_ = on;
  shown_ = true;
}

}  // namespace dw::game
