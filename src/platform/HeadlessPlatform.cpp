#include "platform/HeadlessPlatform.h"

#include "platform/audio/SilentAudioBackend.h"
#include "platform/sdl/ImageFile.h"
#include "platform/sdl/SdlTextRasterizer.h"

namespace dw {

void HeadlessPlatform::PumpEvents(Engine& engine) { (void)engine; }

std::unique_ptr<AudioBackend> HeadlessPlatform::OpenAudio(std::string& error) {
  (void)error;
  return std::make_unique<SilentAudioBackend>();
}

void HeadlessPlatform::Rumble(float strength, int64_t milliseconds) {
  (void)strength;
  (void)milliseconds;
}

std::optional<ImageData> HeadlessPlatform::LoadImage(const std::filesystem::path& file, std::string& error) {
  return ReadImageFile(file, error);
}

std::unique_ptr<TextRasterizer> HeadlessPlatform::LoadFont(const std::filesystem::path& fontFile) {
  return std::make_unique<SdlTextRasterizer>(fontFile);
}

}  // namespace dw
