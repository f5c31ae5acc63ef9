#pragma once

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class SceneObject;
class UiButton;
class UiText;
}  // namespace dw

namespace dw::game {

/// The pause button and its panel: resume, sound, music, vibration and graphics quality. Opening the
/// panel pauses the application as a covering ad does (every component hears the pause, so progress is
/// saved; game time stops and the game sees no touch) and closing it resumes. The sound switch is the
/// stored one of the HUD's button; music, vibration and quality are the player's settings, kept in
/// settings.json (a quality chosen there replaces the one the memory check picked).
class PauseMenu : public dw::Component {
 public:
  /// The HUD's pause button.
  dw::Ref<dw::UiButton> pauseButton;
  /// Root of the panel, inactive while closed.
  dw::Ref<dw::SceneObject> panel;
  /// The panel's buttons.
  dw::Ref<dw::UiButton> resumeButton;
  dw::Ref<dw::UiButton> soundButton;
  dw::Ref<dw::UiButton> musicButton;
  dw::Ref<dw::UiButton> vibrationButton;
  dw::Ref<dw::UiButton> qualityButton;
  /// The labels on the switches, saying how each stands.
  dw::Ref<dw::UiText> soundLabel;
  dw::Ref<dw::UiText> musicLabel;
  dw::Ref<dw::UiText> vibrationLabel;
  dw::Ref<dw::UiText> qualityLabel;

  /// Fields a scene sets: the buttons, the panel and the labels above, by path.
  static void Describe(dw::TypeBuilder<PauseMenu>& type);

  /// Listens to the buttons and applies a quality the player chose earlier.
  void OnStart() override;

  /// Shows the panel and pauses the game; nothing while it is open or an ad covers the game.
  void Open();
  /// Hides the panel and lets the game go on.
  void Close();
  /// Whether the panel is open.
  bool IsOpen() const { return open_; }
  /// Turns sound on or off (the stored switch).
  void ToggleSound();
  /// Turns the music on or off.
  void ToggleMusic();
  /// Turns vibration on or off.
  void ToggleVibration();
  /// Switches the graphics between low and high.
  void ToggleQuality();

 private:
  void ShowSwitches();
  bool open_ = false;
};

}  // namespace dw::game
