#include "presentation/Vibration1.h"

#include <stdexcept>

#include "platform/services/AndroidBridge.h"
#include "platform/services/AndroidObject.h"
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
  vibratorRun = &engine;
}

void Vibration1::Vibrate(int64_t milliseconds) { Vibrator.Call("vibrate", milliseconds); }

void Vibration1::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  (void)pattern;
  (void)repeat;
  throw std::logic_error(
      "Vibration1.Vibrate(pattern, repeat): the Android bridge of this build has no patterned vibrate; "
      "use Vibrate(milliseconds)");
}

}  // namespace dw::game
