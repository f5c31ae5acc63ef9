/*
 * Plays clips in the browser by turning WAV files into OpenAL buffers and starting them on a fixed
 * set of sources. Open builds the device, context and sources in that order; Play and PlayMusic
 * both go through Buffer, which calls ReadWav on a file's first use and keeps the outcome, good or
 * bad, until Close. Effects compete for a small pool, while music has one looping source whose
 * current file is remembered, so that asking for the same clip again does not restart it. A null
 * context marks the backend as closed, and the public calls then do nothing.
 */
#include "platform/web/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"

namespace dw {
namespace {

// Upper limit on effects heard at once; one more cuts off the effect that started earliest.
constexpr int kSources = 8;

// Copies the bytes because a chunk may start at an address unfit for a direct 32-bit read. The
// value comes out right because WebAssembly is little-endian, as WAV is. The caller checks that
// four bytes are there.
uint32_t Le32(const std::vector<char>& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}
uint16_t Le16(const std::vector<char>& bytes, size_t at) {
  uint16_t value = 0;
  std::memcpy(&value, bytes.data() + at, 2);
  return value;
}

// The samples of a PCM WAV file (8 or 16 bit, mono or stereo) in an OpenAL buffer; nothing when it is none
std::optional<ALuint> ReadWav(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "it is not a WAV file";
    return std::nullopt;
  }
  uint16_t channels = 0;
  uint16_t bits = 0;
  uint32_t rate = 0;
  // Walks the chunks after the 12-byte RIFF header, each an 8-byte head (name, length) and a body.
  // A chunk that claims more bytes than the file has ends the walk, which then reports no samples.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t length = Le32(bytes, at + 4);
    const size_t body = at + 8;
    if (body + length > bytes.size()) break;
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && length >= 16) {
      channels = Le16(bytes, body + 2);
      rate = Le32(bytes, body + 4);
      bits = Le16(bytes, body + 14);
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      // The format stays 0 for an unsupported layout, and also when the data chunk comes before
      // any "fmt " chunk, since channels is then still 0.
      ALenum format = 0;
      if (channels == 1) format = bits == 8 ? AL_FORMAT_MONO8 : bits == 16 ? AL_FORMAT_MONO16 : 0;
      if (channels == 2) format = bits == 8 ? AL_FORMAT_STEREO8 : bits == 16 ? AL_FORMAT_STEREO16 : 0;
      if (format == 0 || rate == 0) {
        error = "its samples are not 8 or 16 bit PCM in one or two channels";
        return std::nullopt;
      }
      ALuint buffer = 0;
      alGenBuffers(1, &buffer);
      // OpenAL copies the samples, so the file's bytes may go when this function returns.
      alBufferData(buffer, format, bytes.data() + body, static_cast<ALsizei>(length), static_cast<ALsizei>(rate));
      return buffer;
    }
    // Chunks are padded to an even length: one at 12 with 5 bytes has its body at 20, and the next
    // starts at 20 + 5 + 1 = 26.
    at = body + length + (length & 1U);
  }
  error = "it has no samples";
  return std::nullopt;
}

/// Puts a limiter between OpenAL's output and the speakers: Web Audio sums sources in floats, so one
/// in front of the destination sees the true sum and keeps it under full scale.
void LimitTheMix() {
  // clang-format off
  EM_ASM({
    if (typeof AL === 'undefined' || !AL.currentCtx || !AL.currentCtx.gain || AL.currentCtx.limiter) return;
    var ctx = AL.currentCtx;
    var limiter = ctx.audioCtx.createDynamicsCompressor();
    limiter.threshold.value = -3;
    limiter.knee.value = 0;
    limiter.ratio.value = 20;
    limiter.attack.value = 0.002;
    limiter.release.value = 0.12;
    ctx.gain.disconnect();
    ctx.gain.connect(limiter);
    limiter.connect(ctx.audioCtx.destination);
    ctx.limiter = limiter;
  });
  // clang-format on
}

}  // namespace

struct OpenAlBackend::State {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::array<ALuint, kSources> sources{};
  ALuint music = 0;
  // Set only once the music source has been started, and emptied when it stops; PauseMusic uses it
  // to tell whether there is anything to pause or resume.
  std::string musicFile;
  // The value of `plays` when each source last started, 0 for one not used yet; the smallest is
  // the oldest.
  std::array<uint64_t, kSources> started{};
  uint64_t plays = 0;
  /// Buffers by file; nothing for a file that could not be read, so it is reported once.
  std::map<std::string, std::optional<ALuint>> buffers;
};

OpenAlBackend::OpenAlBackend() : state_(std::make_unique<State>()) {}

OpenAlBackend::~OpenAlBackend() { Close(); }

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) {
    error = "the browser has no Web Audio";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr) {
    alcCloseDevice(device);
    error = "OpenAL cannot make a context";
    return nullptr;
  }
  // The al calls below act on the current context, so this has to come before the sources are
  // made.
  alcMakeContextCurrent(context);
  std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend());
  backend->state_->device = device;
  backend->state_->context = context;
  alGenSources(kSources, backend->state_->sources.data());
  // Each effect sounds from a point on a unit circle round the listener, so the pan sets its side and
  // not its loudness
  for (ALuint source : backend->state_->sources) {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  }
  alGenSources(1, &backend->state_->music);
  alSourcei(backend->state_->music, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(backend->state_->music, AL_LOOPING, AL_TRUE);
  // Needs the context made current above, as it rewires that context's output.
  LimitTheMix();
  return backend;
}

std::optional<ALuint> OpenAlBackend::Buffer(const AudioClip& clip) {
  const std::string file = clip.File().string();
  auto found = state_->buffers.find(file);
  if (found == state_->buffers.end()) {
    // Stands as the reason only when the clip has no file; ReadWav overwrites it when it fails.
    std::string error = "it has no file";
    std::optional<ALuint> buffer = file.empty() ? std::nullopt : ReadWav(file, error);
    if (!buffer) Log::Error("cannot play '" + clip.Path() + "': " + error);
    found = state_->buffers.emplace(file, buffer).first;
  }
  return found->second;
}

void OpenAlBackend::PlayMusic(const AudioClip& clip, float volume) {
  if (state_->context == nullptr) return;
  // Set before the early return below, so a repeated call with the same clip changes the volume
  // without restarting the music. Paused music stays paused.
  alSourcef(state_->music, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  ALint state = 0;
  alGetSourcei(state_->music, AL_SOURCE_STATE, &state);
  if (clip.File().string() == state_->musicFile && (state == AL_PLAYING || state == AL_PAUSED)) return;
  // OpenAL refuses to change the buffer of a source that is playing or paused, so it is stopped
  // first. If the new clip cannot be read, the old music is already silent.
  alSourceStop(state_->music);
  state_->musicFile.clear();
  const std::optional<ALuint> buffer = Buffer(clip);
  if (!buffer) return;
  alSourcei(state_->music, AL_BUFFER, static_cast<ALint>(*buffer));
  alSourcePlay(state_->music);
  state_->musicFile = clip.File().string();
}

void OpenAlBackend::PauseMusic(bool paused) {
  if (state_->context == nullptr || state_->musicFile.empty()) return;
  if (paused) {
    alSourcePause(state_->music);
  } else {
    alSourcePlay(state_->music);
  }
}

void OpenAlBackend::StopMusic() {
  if (state_->context == nullptr) return;
  alSourceStop(state_->music);
  state_->musicFile.clear();
}

void OpenAlBackend::Play(const AudioClip& clip, float volume, float pan) {
  if (state_->context == nullptr) return;
  const std::optional<ALuint> buffer = Buffer(clip);
  if (!buffer) return;
  // A source that is done if there is one, else the one started longest ago
  int pick = 0;
  for (int i = 0; i < kSources; ++i) {
    ALint playing = 0;
    alGetSourcei(state_->sources[static_cast<size_t>(i)], AL_SOURCE_STATE, &playing);
    if (playing != AL_PLAYING) {
      pick = i;
      break;
    }
    if (state_->started[static_cast<size_t>(i)] < state_->started[static_cast<size_t>(pick)]) pick = i;
  }
  const ALuint source = state_->sources[static_cast<size_t>(pick)];
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(*buffer));
  alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  const float side = std::clamp(pan, -1.0f, 1.0f);
  // Keeps the point at distance 1: a pan of 0.6 gives (0.6, 0, -0.8), and a pan of 0 lies straight
  // ahead.
  alSource3f(source, AL_POSITION, side, 0.0f, -std::sqrt(1.0f - side * side));
  alSourcePlay(source);
  state_->started[static_cast<size_t>(pick)] = ++state_->plays;
}

// Sources go before buffers, because OpenAL will not delete a buffer still attached to a source,
// and the context goes before its device. The destructor calls this too; the null context makes a
// second call do nothing.
void OpenAlBackend::Close() {
  if (state_->context == nullptr) return;
  alSourceStopv(kSources, state_->sources.data());
  alDeleteSources(kSources, state_->sources.data());
  alSourceStop(state_->music);
  alDeleteSources(1, &state_->music);
  state_->musicFile.clear();
  for (auto& [file, buffer] : state_->buffers) {
    if (buffer) alDeleteBuffers(1, &*buffer);
  }
  state_->buffers.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(state_->context);
  alcCloseDevice(state_->device);
  state_->context = nullptr;
  state_->device = nullptr;
}

}  // namespace dw
