/*
 * Fills an AudioClip from the chunk headers of a WAV file, leaving the samples on disk. Read
 * checks the file's size and RIFF header, then walks the chunks until it knows both format and
 * data size. A failed check leaves through Refuse as a LoadError, so a clip is built only once
 * both chunks were found. InstallLoader registers Read with the asset cache.
 */
#include "platform/audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>

#include "platform/base/FileLimit.h"
#include "platform/object/AssetCache.h"
#include "platform/base/LoadError.h"

namespace dw {
namespace {

// Builds the value least significant byte first, whatever the host's byte order: 44 AC 00 00 (hex)
// gives 44100. Each byte is widened before its shift, so a high top byte cannot land in an int's
// sign bit.
uint32_t Le32(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t Le16(const unsigned char* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

[[noreturn]] void Refuse(const std::string& path, const std::string& part, const std::string& reason) {
  throw LoadError(path, "", part, reason);
}

struct Format {
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t byteRate = 0;
  uint16_t bitsPerSample = 0;
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Read(const std::filesystem::path& file, const std::string& path) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Refuse(path, "", "cannot open " + file.string());
  std::error_code error;
  // The error_code overload does not throw on a file system error, so the failure can be reported
  // as a LoadError like the others.
  const uint64_t fileSize = std::filesystem::file_size(file, error);
  if (error) Refuse(path, "", "cannot read its size: " + error.message());
  if (fileSize > kSoundFiles.bytes) Refuse(path, "", OverLimitReason(fileSize, kSoundFiles));

  std::array<unsigned char, 12> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) Refuse(path, "RIFF", "too short for a WAV file");
  if (std::string(header.begin(), header.begin() + 4) != "RIFF" || std::string(header.begin() + 8, header.end()) != "WAVE") {
    Refuse(path, "RIFF", "not a WAV file (expected a RIFF/WAVE header)");
  }

  // Chunks follow one another, each padded to an even length; only "fmt " and "data" matter here
  std::optional<Format> format;
  // Optional rather than 0, so an empty data chunk still counts as found and gives a length of 0
  // seconds.
  std::optional<uint64_t> dataBytes;
  uint64_t at = header.size();
  // The two chunks may come in either order, and fewer than 8 bytes left at the end are ignored.
  while (at + 8 <= fileSize && !(format && dataBytes)) {
    std::array<unsigned char, 8> chunk{};
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(chunk.data()), chunk.size())) Refuse(path, "RIFF", "a chunk header cannot be read");
    const std::string id(chunk.begin(), chunk.begin() + 4);
    // Held in 64 bits so that body + size cannot wrap, even for a size of 4294967295.
    const uint64_t size = Le32(chunk.data() + 4);
    const uint64_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16 || body + size > fileSize) Refuse(path, "fmt", "the format chunk is cut short");
      std::array<unsigned char, 16> fields{};
      if (!in.read(reinterpret_cast<char*>(fields.data()), fields.size())) Refuse(path, "fmt", "the format chunk is cut short");
      Format read;
      read.channels = Le16(fields.data() + 2);
      read.sampleRate = Le32(fields.data() + 4);
      read.byteRate = Le32(fields.data() + 8);
      read.bitsPerSample = Le16(fields.data() + 14);
      if (read.channels == 0) Refuse(path, "fmt", "no channels");
      if (read.sampleRate == 0) Refuse(path, "fmt", "a sample rate of 0");
      // The length below is divided by this rate.
      if (read.byteRate == 0) Refuse(path, "fmt", "a byte rate of 0");
      format = read;
    } else if (id == "data") {
      if (body + size > fileSize) Refuse(path, "data", "the sample data runs past the end of the file");
      dataBytes = size;
    }
    // An odd size skips its padding byte: a body at 20 with 17 bytes puts the next header at 38.
    at = body + size + (size & 1u);
  }
  if (!format) Refuse(path, "fmt", "missing: the file has no format chunk");
  if (!dataBytes) Refuse(path, "data", "missing: the file has no sample data chunk");

  auto clip = std::make_shared<AudioClip>();
  clip->file_ = file;
  clip->channels_ = format->channels;
  clip->sampleRate_ = static_cast<int>(format->sampleRate);
  clip->bitsPerSample_ = format->bitsPerSample;
  // For example, 88200 data bytes at 176400 bytes a second last 0.5 seconds.
  clip->lengthSeconds_ = static_cast<double>(*dataBytes) / static_cast<double>(format->byteRate);
  return clip;
}

void AudioClip::InstallLoader(AssetCache& assets) {
  assets.SetLoader(typeid(AudioClip), [](const std::filesystem::path& file, const std::string& path) {
    return std::shared_ptr<Asset>(Read(file, path));
  });
}

}  // namespace dw
