#pragma once
#include <memory>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class Sprite;
class UiButton;
class UiImage;
}  // namespace dw

namespace dw::game {

/// The HUD's sound switch: a press turns every sound off or back on through the stored switch
/// (`DataService.SetSound`, which keeps it at once), and the button shows which way it stands.
class SoundButton : public dw::Component {
 public:
  /// The button pressed.
  dw::Ref<dw::UiButton> button;
  /// The picture on it.
  dw::Ref<dw::UiImage> icon;
  /// Picture while sound is on.
  std::shared_ptr<dw::Sprite> onSprite;
  /// Picture while sound is off.
  std::shared_ptr<dw::Sprite> offSprite;

  /// Fields a scene sets: "button", "icon", "onSprite", "offSprite".
  static void Describe(dw::TypeBuilder<SoundButton>& type);

  /// Listens to the button and shows the stored state.
  void OnStart() override;
  /// Keeps the picture in step with the stored switch, whoever set it.
  void OnFrame(float deltaTime) override;

  /// Turns sound off when it is on and on when it is off.
  void Toggle();

 private:
  void Show();
  bool shownOn_ = true;
  bool shown_ = false;
};

}  // namespace dw::game
