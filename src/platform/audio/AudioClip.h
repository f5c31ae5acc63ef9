#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/object/Asset.h"

namespace dw {

class AssetCache;

/// A sound: a WAV file under assets/sounds/ (fields name it "sounds/pickup.wav"). Loading reads and
/// checks the RIFF header to know the format and length; the samples are left to the audio backend.
class AudioClip : public Asset {
 public:
  /// Length in seconds (0 for a clip that was not read from a file).
  double LengthSeconds() const { return lengthSeconds_; }
  /// The file on disk, for the audio backend.
  const std::filesystem::path& File() const { return file_; }
  /// 1 for mono, 2 for stereo.
  int Channels() const { return channels_; }
  /// Sample frames per second.
  int SampleRate() const { return sampleRate_; }
  /// Bits of one sample of one channel.
  int BitsPerSample() const { return bitsPerSample_; }

  /// Reads the header of a WAV file; throws `LoadError` naming `path` and the part at fault ("RIFF", "fmt", "data").
  static std::shared_ptr<AudioClip> Read(const std::filesystem::path& file, const std::string& path);
  /// Makes `assets` read clips with `Read`.
  static void InstallLoader(AssetCache& assets);

 private:
  std::filesystem::path file_;
  double lengthSeconds_ = 0.0;
  int channels_ = 0;
  int sampleRate_ = 0;
  int bitsPerSample_ = 0;
};

}  // namespace dw
