#include "platform/sdl/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"

namespace dw {

struct SdlMixerBackend::State {
  bool open = false;
  /// Loaded chunks by file; null for a file that could not be read, so it is reported once.
  std::map<std::string, Mix_Chunk*> chunks;
};

SdlMixerBackend::SdlMixerBackend() : state_(std::make_unique<State>()) {}

SdlMixerBackend::~SdlMixerBackend() { Close(); }

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error, bool* subsystemHeld) {
  if (subsystemHeld != nullptr) *subsystemHeld = false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Opening fails rather than falling back to silence when there is no device. A caller may take the
  // subsystem down later: taking it down now waits out the first 100 ms nap of SDL's ALSA hot-plug
  // thread, which would hold up the game's first picture
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = Mix_GetError();
    if (subsystemHeld != nullptr) *subsystemHeld = true;
    else SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
  backend->state_->open = true;
  return backend;
}

void SdlMixerBackend::Play(const AudioClip& clip, float volume) {
  if (!state_->open) return;
  const std::string file = clip.File().string();
  auto found = state_->chunks.find(file);
  if (found == state_->chunks.end()) {
    Mix_Chunk* chunk = file.empty() ? nullptr : Mix_LoadWAV(file.c_str());
    if (chunk == nullptr) Log::Error("cannot play '" + clip.Path() + "': " + (file.empty() ? "it has no file" : Mix_GetError()));
    found = state_->chunks.emplace(file, chunk).first;
  }
  if (found->second == nullptr) return;
  // A free channel if there is one, else the one that has played longest
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0) channel = Mix_GroupOldest(-1);
  if (channel < 0) channel = 0;
  Mix_HaltChannel(channel);
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  if (Mix_PlayChannel(channel, found->second, 0) < 0) Log::Error("cannot play '" + clip.Path() + "': " + Mix_GetError());
}

void SdlMixerBackend::Close() {
  if (!state_->open) return;
  state_->open = false;
  // Freeing a chunk stops the channels playing it; another engine's sounds on the shared mixer go on
  for (auto& [file, chunk] : state_->chunks) {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  }
  state_->chunks.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::ReleaseSubsystem() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

int SdlMixerBackend::ClipsLoaded() const { return static_cast<int>(state_->chunks.size()); }

int SdlMixerBackend::ChannelsPlaying() const { return state_->open ? Mix_Playing(-1) : 0; }

std::string SdlMixerBackend::DriverName() const {
  const char* name = state_->open ? SDL_GetCurrentAudioDriver() : nullptr;
  return name != nullptr ? name : "";
}

}  // namespace dw
