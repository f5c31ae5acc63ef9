#include "platform/services/AndroidBridge.h"

#include <stdexcept>

#include "platform/Engine.h"

namespace dw {
namespace {

/// How hard the controller rumbles for the vibrator: firm, short of full.
constexpr float kRumbleStrength = 0.75f;

}  // namespace

AndroidBridge& AndroidBridge::Of(Engine& engine) {
  AndroidBridge* bridge = engine.FindModule<AndroidBridge>();
  if (bridge == nullptr) {
    throw std::logic_error("dw::AndroidBridge: this engine has no Android bridge; call dw::InstallPlatform(engine) after creating it");
  }
  return *bridge;
}

AndroidObject AndroidBridge::CurrentActivity(Engine& engine) {
  Of(engine);
  return AndroidObject(&engine, AndroidObject::Kind::Activity);
}

const std::vector<AndroidBridge::Vibration>& AndroidBridge::Vibrations(Engine& engine) { return Of(engine).vibrations_; }

void AndroidBridge::Vibrate(Engine& engine, int64_t milliseconds) {
  if (keepRecord_) vibrations_.push_back(Vibration{milliseconds, engine.FrameCount()});
  if (milliseconds > 0) engine.GetPlatform().Rumble(kRumbleStrength, milliseconds);
}

}  // namespace dw
