#include "platform/sdl/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Limiter.h"
#include "platform/base/Log.h"

namespace dw {
namespace {

/// The mixer channel the music loops on; the effects have the ones below it.
constexpr int kMusicChannel = SdlMixerBackend::kChannels;
/// Group tag of the effects' channels, so an effect never takes the music's.
constexpr int kEffectsGroup = 1;

/// Runs on the audio thread over each finished mix, before SDL converts it for the device.
void LimitMix(void* state, Uint8* stream, int bytes) {
  auto* limiter = static_cast<Limiter*>(state);
  limiter->Process(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / (2 * sizeof(float)), 2);
}

/// The one mix's limiter, shared by the engines of a process as the mix is.
struct SharedLimiter {
  std::unique_ptr<Limiter> limiter;
  int users = 0;
};

SharedLimiter& TheLimiter() {
  static SharedLimiter shared;
  return shared;
}

/// The loaded samples of a clip's file, read on first use; null when it cannot be read (reported once).
Mix_Chunk* LoadChunk(std::map<std::string, Mix_Chunk*>& chunks, const AudioClip& clip) {
  const std::string file = clip.File().string();
  auto found = chunks.find(file);
  if (found == chunks.end()) {
    Mix_Chunk* chunk = file.empty() ? nullptr : Mix_LoadWAV(file.c_str());
    if (chunk == nullptr) Log::Error("cannot play '" + clip.Path() + "': " + (file.empty() ? "it has no file" : Mix_GetError()));
    found = chunks.emplace(file, chunk).first;
  }
  return found->second;
}

}  // namespace

struct SdlMixerBackend::State {
  bool open = false;
  /// Loaded chunks by file; null for a file that could not be read, so it is reported once.
  std::map<std::string, Mix_Chunk*> chunks;
  /// File of the music looping, empty when none.
  std::string musicFile;
  /// Whether this backend counts among the limiter's users.
  bool limited = false;
  bool panningReported = false;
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
  // The mix is made in floats, which SDL adds up without clipping, so the limiter sees the true sum
  // and brings it under full scale before SDL converts it for the device
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_F32SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    if (subsystemHeld != nullptr) *subsystemHeld = true;
    else SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  Mix_AllocateChannels(kChannels + 1);
  Mix_GroupChannels(0, kChannels - 1, kEffectsGroup);
  std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
  backend->state_->open = true;
  // Another engine in the process may share the mix (SDL_mixer counts the opens), and so the limiter;
  // once the mix runs only the audio thread touches it
  if (format == AUDIO_F32SYS && channels == 2) {
    SharedLimiter& shared = TheLimiter();
    if (shared.users++ == 0) {
      shared.limiter = std::make_unique<Limiter>(frequency);
      Mix_SetPostMix(LimitMix, shared.limiter.get());
    }
    backend->state_->limited = true;
  }
  return backend;
}

void SdlMixerBackend::Play(const AudioClip& clip, float volume, float pan) {
  if (!state_->open) return;
  Mix_Chunk* chunk = LoadChunk(state_->chunks, clip);
  if (chunk == nullptr) return;
  // A free channel if there is one, else the one that has played longest
  int channel = Mix_GroupAvailable(kEffectsGroup);
  if (channel < 0) channel = Mix_GroupOldest(kEffectsGroup);
  if (channel < 0) channel = 0;
  Mix_HaltChannel(channel);
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  // A balance: the far side fades as the sound moves over, the near side stays whole (255 on both is no effect)
  const float side = std::clamp(pan, -1.0f, 1.0f);
  const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - side)));
  const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + side)));
  if (Mix_SetPanning(channel, left, right) == 0 && !state_->panningReported) {
    state_->panningReported = true;
    Log::Error(std::string("sounds play unpanned: ") + Mix_GetError());
  }
  if (Mix_PlayChannel(channel, chunk, 0) < 0) Log::Error("cannot play '" + clip.Path() + "': " + Mix_GetError());
}

void SdlMixerBackend::PlayMusic(const AudioClip& clip, float volume) {
  if (!state_->open) return;
  Mix_Volume(kMusicChannel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  if (clip.File().string() == state_->musicFile && Mix_Playing(kMusicChannel) != 0) return;
  Mix_HaltChannel(kMusicChannel);
  state_->musicFile.clear();
  Mix_Chunk* chunk = LoadChunk(state_->chunks, clip);
  if (chunk == nullptr) return;
  // A chunk loops sample for sample, with no gap where the loop starts again
  if (Mix_PlayChannel(kMusicChannel, chunk, -1) < 0) {
    Log::Error("cannot play '" + clip.Path() + "': " + Mix_GetError());
    return;
  }
  state_->musicFile = clip.File().string();
}

void SdlMixerBackend::PauseMusic(bool paused) {
  if (!state_->open || state_->musicFile.empty()) return;
  if (paused) {
    Mix_Pause(kMusicChannel);
  } else {
    Mix_Resume(kMusicChannel);
  }
}

void SdlMixerBackend::StopMusic() {
  if (!state_->open) return;
  Mix_HaltChannel(kMusicChannel);
  state_->musicFile.clear();
}

void SdlMixerBackend::Close() {
  if (!state_->open) return;
  state_->open = false;
  state_->musicFile.clear();
  Mix_HaltChannel(kMusicChannel);
  if (state_->limited && --TheLimiter().users == 0) {
    Mix_SetPostMix(nullptr, nullptr);
    TheLimiter().limiter.reset();
  }
  state_->limited = false;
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

int SdlMixerBackend::ChannelsPlaying() const {
  if (!state_->open) return 0;
  int playing = 0;
  for (int channel = 0; channel < kChannels; ++channel) playing += Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0 ? 1 : 0;
  return playing;
}

bool SdlMixerBackend::MusicPlaying() const {
  return state_->open && Mix_Playing(kMusicChannel) != 0 && Mix_Paused(kMusicChannel) == 0;
}

std::string SdlMixerBackend::DriverName() const {
  const char* name = state_->open ? SDL_GetCurrentAudioDriver() : nullptr;
  return name != nullptr ? name : "";
}

}  // namespace dw
