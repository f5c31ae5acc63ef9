#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <stdexcept>

#include "platform/audio/AudioClip.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/seams/Platform.h"
#include "platform/audio/SilentAudioBackend.h"

namespace dw {

AudioDevice::AudioDevice() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioDevice::AudioDevice(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) throw std::logic_error("AudioDevice: pass a backend (SilentAudioBackend plays nothing)");
}

AudioDevice::~AudioDevice() {
  if (!closed_) backend_->Close();
}

void AudioDevice::Play(const AudioClip& clip, float volume) {
  const float level = std::max(0.0f, volume);
  if (keepRecord_) played_.push_back(PlayedClip{clip.Path(), level, frame_});
  if (!closed_) backend_->Play(clip, level);
}

void AudioDevice::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) throw std::logic_error("AudioDevice.SetBackend: pass a backend (SilentAudioBackend plays nothing)");
  if (!closed_) backend_->Close();
  backend_ = std::move(backend);
  closed_ = false;
}

bool AudioDevice::OpenSpeakers(Platform& platform) {
  std::string error;
  std::unique_ptr<AudioBackend> mixer = platform.OpenAudio(error);
  if (!mixer) {
    Log::Error("no sound: the audio device cannot be opened (" + error + "); playing silently");
    SetBackend(std::make_unique<SilentAudioBackend>());
    return false;
  }
  SetBackend(std::move(mixer));
  return true;
}

void AudioDevice::BeginFrame(Engine& engine) { frame_ = engine.FrameCount(); }

void AudioDevice::Shutdown(Engine& engine) {
  (void)engine;
  if (closed_) return;
  closed_ = true;
  backend_->Close();
}

AudioDevice& Audio(Engine& engine) {
  AudioDevice* device = engine.FindModule<AudioDevice>();
  if (device == nullptr) {
    throw std::logic_error("dw::Audio: this engine has no audio device; call dw::InstallPlatform(engine) after creating it");
  }
  return *device;
}

}  // namespace dw
