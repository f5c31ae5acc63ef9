/*
 * Stands between the game and a replaceable AudioBackend, limiting volume and pan before passing
 * them on. The record of one-shots and the music's clip, volume and pause are kept here, so they
 * outlive a change of backend. While closed_ is set, requests still update that state but do not
 * reach the backend; SetBackend opens the device again.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <stdexcept>

#include "platform/audio/AudioClip.h"
#include "platform/Engine.h"
#include "platform/base/CodeLocation.h"
#include "platform/base/Log.h"
#include "platform/seams/Platform.h"
#include "platform/audio/SilentAudioBackend.h"

namespace dw {

AudioDevice::AudioDevice() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioDevice::AudioDevice(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) Misuse("AudioDevice: pass a backend (SilentAudioBackend plays nothing)");
}

AudioDevice::~AudioDevice() {
  // Shutdown sets closed_ even when it leaves the output open, so Close is not called here in that
  // case either.
  if (!closed_) backend_->Close();
}

void AudioDevice::Play(const AudioClip& clip, float volume, float pan) {
  const float level = std::max(0.0f, volume);
  const float side = std::clamp(pan, -1.0f, 1.0f);
  if (keepRecord_) played_.push_back(PlayedClip{clip.Path(), level, frame_, side});
  if (!closed_) backend_->Play(clip, level, side);
}

void AudioDevice::PlayMusic(const std::shared_ptr<AudioClip>& clip, float volume) {
  if (!clip) Misuse("AudioDevice.PlayMusic: the clip is null; call StopMusic to end the music");
  const float level = std::clamp(volume, 0.0f, 1.0f);
  // Compares the clamped level, so asking again for the same loop at 1.5 matches the stored 1.0
  // and does not reach the backend.
  if (music_ == clip && musicVolume_ == level) return;
  // The same loop at another volume goes on where it is; a paused one stays paused
  const bool same = music_ == clip;
  music_ = clip;
  musicVolume_ = level;
  // Another clip starts unpaused, even if the previous one was held.
  if (!same) musicPaused_ = false;
  if (!closed_) backend_->PlayMusic(*music_, musicVolume_);
}

void AudioDevice::PauseMusic(bool paused) {
  if (musicPaused_ == paused) return;
  musicPaused_ = paused;
  if (!closed_ && music_) backend_->PauseMusic(paused);
}

void AudioDevice::StopMusic() {
  if (!music_) return;
  music_.reset();
  musicPaused_ = false;
  if (!closed_) backend_->StopMusic();
}

std::string AudioDevice::MusicClip() const { return music_ ? music_->Path() : std::string(); }

void AudioDevice::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) Misuse("AudioDevice.SetBackend: pass a backend (SilentAudioBackend plays nothing)");
  // After a shutdown the old backend is not closed a second time.
  if (!closed_) backend_->Close();
  backend_ = std::move(backend);
  closed_ = false;
  // The music goes on through the new output as it stood
  if (music_) {
    backend_->PlayMusic(*music_, musicVolume_);
    // Follows PlayMusic because the new backend must have the loop before it can hold it.
    if (musicPaused_) backend_->PauseMusic(true);
  }
}

bool AudioDevice::OpenSpeakers(Platform& platform) {
  std::string error;
  std::unique_ptr<AudioBackend> mixer = platform.OpenAudio(error);
  if (!mixer) {
    Log::Error("no sound: the audio device cannot be opened (" + error + "); playing silently");
    // The previous backend is replaced on failure too, so nothing goes on sounding through it.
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
  // Set whether or not Close follows, which makes a second Shutdown return early.
  closed_ = true;
  if (!leaveOpen_) backend_->Close();
}

AudioDevice& Audio(Engine& engine) {
  AudioDevice* device = engine.FindModule<AudioDevice>();
  if (device == nullptr) {
    Misuse("dw::Audio: this engine has no audio device; call dw::InstallPlatform(engine) after creating it");
  }
  return *device;
}

}  // namespace dw
