/*
 * This connects the pause panel's buttons to the engine's pause state and to the stored switches.
 * Open and Close are a pair guarded by open_, and each undoes what the other did. Every toggle
 * changes the stored value first, passes it on where something must react, and ends in
 * ShowSwitches, which reads the values back for the labels.
 */
#include "presentation/PauseMenu.h"

#include <functional>
#include <string>

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "presentation/SoundService.h"

namespace dw::game {
namespace {

std::string OnOff(const char* what, bool on) { return std::string(what) + (on ? ": On" : ": Off"); }

}  // namespace

void PauseMenu::Describe(dw::TypeBuilder<PauseMenu>& type) {
  type.Field("pauseButton", &PauseMenu::pauseButton)
      .Field("panel", &PauseMenu::panel)
      .Field("resumeButton", &PauseMenu::resumeButton)
      .Field("soundButton", &PauseMenu::soundButton)
      .Field("musicButton", &PauseMenu::musicButton)
      .Field("vibrationButton", &PauseMenu::vibrationButton)
      .Field("qualityButton", &PauseMenu::qualityButton)
      .Field("soundLabel", &PauseMenu::soundLabel)
      .Field("musicLabel", &PauseMenu::musicLabel)
      .Field("vibrationLabel", &PauseMenu::vibrationLabel)
      .Field("qualityLabel", &PauseMenu::qualityLabel);
}

void PauseMenu::OnStart() {
  const dw::Ref<PauseMenu> self(this);
  // Each listener holds a Ref and checks it at the press, so a press that finds no menu does
  // nothing.
  auto listen = [&self](dw::Ref<dw::UiButton>& button, void (PauseMenu::*call)()) {
    button->AddListener([self, call] {
      if (PauseMenu* menu = self.Get()) (menu->*call)();
    });
  };
  listen(pauseButton, &PauseMenu::Open);
  listen(resumeButton, &PauseMenu::Close);
  listen(soundButton, &PauseMenu::ToggleSound);
  listen(musicButton, &PauseMenu::ToggleMusic);
  listen(vibrationButton, &PauseMenu::ToggleVibration);
  listen(qualityButton, &PauseMenu::ToggleQuality);
  panel->SetActive(false);
  // Without a stored choice the device keeps the quality level it already has.
  if (const auto chosen = dw::PlayerSettings::Of(GetEngine()).Quality()) GetEngine().GetDevice().SetQualityLevel(*chosen);
}

void PauseMenu::Open() {
  dw::Engine& engine = GetEngine();
  // Close lifts the cover unconditionally, so the panel must not open over a cover that something
  // else has set.
  if (open_ || engine.Covered()) return;
  open_ = true;
  // The labels are refreshed at each opening because the sound switch can also change outside this
  // panel.
  ShowSwitches();
  panel->SetActive(true);
  // As when an ad covers the game: everyone hears the pause (the progress is saved), then time stops
  engine.SetApplicationPaused(true);
  engine.SetCovered(true);
}

void PauseMenu::Close() {
  if (!open_) return;
  open_ = false;
  panel->SetActive(false);
  dw::Engine& engine = GetEngine();
  // Undoes the two steps of Open in reverse order, so the cover is already gone when the
  // application is told that it resumes.
  engine.SetCovered(false);
  engine.SetApplicationPaused(false);
}

void PauseMenu::ToggleSound() {
  DataService& data = *HCService::instance->dataService;
  data.SetSound(!data.SoundOn);
  // Called after the switch is stored, so that the music is updated against the new value.
  HCService::instance->soundService->UpdateMusic();
  ShowSwitches();
}

void PauseMenu::ToggleMusic() {
  dw::PlayerSettings& settings = dw::PlayerSettings::Of(GetEngine());
  settings.SetMusic(!settings.Music());
  HCService::instance->soundService->UpdateMusic();
  ShowSwitches();
}

void PauseMenu::ToggleVibration() {
  dw::PlayerSettings& settings = dw::PlayerSettings::Of(GetEngine());
  settings.SetVibration(!settings.Vibration());
  ShowSwitches();
}

void PauseMenu::ToggleQuality() {
  dw::Device& device = GetEngine().GetDevice();
  // Any level above 0 counts as high: from 2 a press goes to 0, and the next press goes to 1, not
  // back to 2.
  const int level = device.QualityLevel() > 0 ? 0 : 1;
  device.SetQualityLevel(level);
  // Stored as well as applied, since OnStart reads this value to set the device again.
  dw::PlayerSettings::Of(GetEngine()).SetQuality(level);
  ShowSwitches();
}

// All four labels are rewritten whichever switch changed. Quality is read from the device rather
// than the settings, so the label is right even when the player has never chosen one.
void PauseMenu::ShowSwitches() {
  const dw::PlayerSettings& settings = dw::PlayerSettings::Of(GetEngine());
  soundLabel->SetText(OnOff("Sound", HCService::instance->dataService->SoundOn));
  musicLabel->SetText(OnOff("Music", settings.Music()));
  vibrationLabel->SetText(OnOff("Vibration", settings.Vibration()));
  qualityLabel->SetText(GetEngine().GetDevice().QualityLevel() > 0 ? "Graphics: High" : "Graphics: Low");
}

}  // namespace dw::game
