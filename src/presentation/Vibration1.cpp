/*
 * Sends vibration requests to one Android vibrator object shared through a static. The constructor
 * fetches it when the engine differs from the one remembered in vibratorRun, and both Vibrate
 * overloads do nothing while the player's setting is off.
 */
#include "presentation/Vibration1.h"

#include "platform/services/AndroidBridge.h"
#include "platform/services/AndroidObject.h"
#include "platform/services/PlayerSettings.h"
#include "platform/Engine.h"

namespace dw::game {

dw::AndroidObject Vibration1::Vibrator;

namespace {
/// The run whose vibrator `Vibration1::Vibrator` holds.
const dw::Engine* vibratorRun = nullptr;
}  // namespace

Vibration1::Vibration1(dw::Engine& engine) : engine_(&engine) {
  if (vibratorRun == &engine) return;
  // The running activity is the Android player class's static "currentActivity"
  Vibrator = dw::AndroidBridge::CurrentActivity(engine).CallObject("getSystemService", "vibrator");
  // Noted only after the fetch, so a fetch that throws is tried again by the next instance.
  vibratorRun = &engine;
  if (engine.GetDevice().IsEditor()) dw::AndroidBridge::Of(engine).VibrateDevice(engine);
}

void Vibration1::Vibrate(int64_t milliseconds) {
  if (!dw::PlayerSettings::Of(*engine_).Vibration()) return;
  Vibrator.Call("vibrate", milliseconds);
}

void Vibration1::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  if (!dw::PlayerSettings::Of(*engine_).Vibration()) return;
  Vibrator.Call("vibrate", pattern, repeat);
}

}  // namespace dw::game
