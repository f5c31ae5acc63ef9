#include "platform/render/ParticleEffect.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/Engine.h"
#include "platform/base/CodeLocation.h"
#include "platform/object/FieldCodec.h"

namespace dw {
namespace {

// Same tolerance as timed waits, so an effect and a wait of equal length end on the same frame
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

void ParticleEffect::Describe(TypeBuilder<ParticleEffect>& type) {
  type.Field("playOnStart", &ParticleEffect::playOnStart_)
      .Field("destroyOnStop", &ParticleEffect::destroyOnStop_)
      .Field("duration", &ParticleEffect::duration_)
      .Field("looping", &ParticleEffect::looping_)
      .Field("color", &ParticleEffect::color_)
      .Field("size", &ParticleEffect::size_)
      .Method("Play", &ParticleEffect::Play)
      .Method("Stop", &ParticleEffect::Stop)
      .Check([](const ParticleEffect& effect, LoadContext& context) {
        if (!(effect.duration_ > 0.0f)) context.FailAt("duration", "must be more than 0 seconds");
        if (!(effect.size_ > 0.0f && effect.size_ <= 10.0f)) context.FailAt("size", "must be more than 0 and at most 10");
      });
}

void ParticleEffect::SetDuration(float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    Misuse("ParticleEffect.SetDuration(" + std::to_string(seconds) +
                           "): give a length of more than 0 seconds; use looping for an endless effect");
  }
  duration_ = seconds;
}

void ParticleEffect::Play() {
  playing_ = true;
  startTime_ = GetEngine().Time();
  startFrame_ = GetEngine().FrameCount();
  // FNV-1a over the frame and the position's bits: effects played apart look apart, a replay the same
  const Vec3 at = Owner().transform.Position();
  uint32_t hash = 2166136261u;
  const auto mix = [&hash](uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ ((word >> shift) & 0xffu)) * 16777619u;
  };
  mix(static_cast<uint32_t>(startFrame_));
  // memcpy, not std::bit_cast: the browser build's standard library has no bit_cast yet
  for (const float coordinate : {at.x, at.y, at.z}) {
    uint32_t bits = 0;
    std::memcpy(&bits, &coordinate, sizeof bits);
    mix(bits);
  }
  seed_ = hash;
}

void ParticleEffect::Stop() {
  if (!playing_) return;
  playing_ = false;
  if (destroyOnStop_) GetEngine().Destroy(Owner());
}

double ParticleEffect::PlayingSeconds() const {
  if (!playing_) return 0.0;
  return GetEngine().Time() - startTime_;
}

void ParticleEffect::OnStart() {
  if (playOnStart_) Play();
}

void ParticleEffect::OnFrame(float deltaTime) {
  (void)deltaTime;
  if (!playing_ || looping_) return;
  // Measured on the game clock rather than summed deltas, so the end frame does not drift
  const Engine& engine = GetEngine();
  if (engine.FrameCount() > startFrame_ && engine.Time() + kTimeEpsilon >= startTime_ + duration_) Stop();
}

}  // namespace dw
