#include "platform/services/AndroidBridge.h"

#include <numeric>
#include <stdexcept>
#include <string>

#include "platform/Engine.h"
#include "platform/base/CodeLocation.h"

namespace dw {
namespace {

/// How hard the controller rumbles for the vibrator: firm, short of full.
constexpr float kRumbleStrength = 0.75f;
/// The phone's default buzz, for the generic device vibration.
constexpr int64_t kDeviceVibrationMs = 400;
/// The frame clock ends each step; the pad's own timer ends it this much later should frames stop coming.
constexpr int64_t kBackstopMs = 500;

}  // namespace

AndroidBridge& AndroidBridge::Of(Engine& engine) {
  AndroidBridge* bridge = engine.FindModule<AndroidBridge>();
  if (bridge == nullptr) {
    Misuse("dw::AndroidBridge: this engine has no Android bridge; call dw::InstallPlatform(engine) after creating it");
  }
  return *bridge;
}

AndroidObject AndroidBridge::CurrentActivity(Engine& engine) {
  Of(engine);
  return AndroidObject(&engine, AndroidObject::Kind::Activity);
}

const std::vector<AndroidBridge::Vibration>& AndroidBridge::Vibrations(Engine& engine) { return Of(engine).vibrations_; }

void AndroidBridge::Vibrate(Engine& engine, int64_t milliseconds) {
  if (keepRecord_) vibrations_.push_back(Vibration{milliseconds, engine.FrameCount(), {}, -1});
  Play(engine, {0, milliseconds}, -1);
}

void AndroidBridge::Vibrate(Engine& engine, const std::vector<int64_t>& pattern, int repeat) {
  for (int64_t duration : pattern) {
    if (duration < 0) {
      Misuse("AndroidBridge.Vibrate(pattern, repeat): duration " + std::to_string(duration) +
                             " in the pattern; give every off and on duration as 0 milliseconds or more");
    }
  }
  if (repeat < -1 || repeat >= static_cast<int>(pattern.size())) {
    Misuse("AndroidBridge.Vibrate(pattern, repeat): repeat index " + std::to_string(repeat) +
                           " is outside the pattern of " + std::to_string(pattern.size()) +
                           " durations; give an index into it, or -1 to play it once");
  }
  if (repeat >= 0 && std::accumulate(pattern.begin() + repeat, pattern.end(), int64_t{0}) == 0) {
    Misuse("AndroidBridge.Vibrate(pattern, repeat): the part looped from index " +
                           std::to_string(repeat) + " lasts 0 milliseconds; loop over durations that take time");
  }
  if (keepRecord_) vibrations_.push_back(Vibration{0, engine.FrameCount(), pattern, repeat});
  Play(engine, pattern, repeat);
}

void AndroidBridge::VibrateDevice(Engine& engine) { Vibrate(engine, kDeviceVibrationMs); }

void AndroidBridge::Play(Engine& engine, std::vector<int64_t> pattern, int repeat) {
  // A phone's browser has a vibrator of its own that plays patterns, loops and all; stepping it by
  // frames would only blur the steps
  if (engine.GetPlatform().Vibrate(pattern, repeat)) {
    playing_.clear();
    handedOver_ = true;
    return;
  }
  // A phone's vibrator drops what it was playing for the new vibration
  if (rumbling_) Apply(engine, false, 0);
  playing_ = std::move(pattern);
  repeat_ = repeat;
  step_ = 0;
  stepStartMs_ = 0.0;
  stepsTaken_ = 0;
  appliedAt_ = -1;
  startTime_ = engine.HostTime();
  if (!playing_.empty()) Advance(engine);
}

void AndroidBridge::BeginFrame(Engine& engine) {
  if (!playing_.empty()) Advance(engine);
}

void AndroidBridge::Advance(Engine& engine) {
  const double elapsed = (engine.HostTime() - startTime_) * 1000.0;
  // Steps the clock has gone past since the last frame; an on step that began and ended in between is
  // still felt, as a pulse of its own length timed by the pad
  int64_t skippedOn = 0;
  while (step_ < playing_.size() && stepStartMs_ + static_cast<double>(playing_[step_]) <= elapsed) {
    if (step_ % 2 == 1 && playing_[step_] > 0 && stepsTaken_ != appliedAt_) skippedOn = playing_[step_];
    stepStartMs_ += static_cast<double>(playing_[step_]);
    ++step_;
    ++stepsTaken_;
    if (step_ == playing_.size() && repeat_ >= 0) step_ = static_cast<size_t>(repeat_);
  }
  if (step_ == playing_.size()) {
    playing_.clear();
    if (skippedOn > 0) {
      Pulse(engine, skippedOn);
    } else if (rumbling_) {
      Apply(engine, false, 0);
    }
    return;
  }
  if (stepsTaken_ == appliedAt_) return;
  appliedAt_ = stepsTaken_;
  if (step_ % 2 == 1 && playing_[step_] > 0) {
    const double left = stepStartMs_ + static_cast<double>(playing_[step_]) - elapsed;
    Apply(engine, true, static_cast<int64_t>(left + 0.5));
  } else if (skippedOn > 0) {
    Pulse(engine, skippedOn);
  } else {
    Apply(engine, false, 0);
  }
}

void AndroidBridge::Apply(Engine& engine, bool on, int64_t milliseconds) {
  if (on) {
    engine.GetPlatform().Rumble(kRumbleStrength, milliseconds + kBackstopMs);
    rumbling_ = true;
  } else if (rumbling_) {
    engine.GetPlatform().Rumble(0.0f, 0);
    rumbling_ = false;
  }
}

void AndroidBridge::Pulse(Engine& engine, int64_t milliseconds) {
  engine.GetPlatform().Rumble(kRumbleStrength, milliseconds);
  rumbling_ = false;
}

void AndroidBridge::Shutdown(Engine& engine) {
  if (handedOver_) engine.GetPlatform().Vibrate({}, -1);
  handedOver_ = false;
  playing_.clear();
  Apply(engine, false, 0);
}

}  // namespace dw
