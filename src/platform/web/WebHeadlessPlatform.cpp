// The headless platform of the browser build: the engine's platform until the page's own takes over,
// reading pictures and text as the page does.
#include "platform/HeadlessPlatform.h"

#include "platform/audio/SilentAudioBackend.h"
#include "platform/web/StbImageFile.h"
#include "platform/web/StbTextRasterizer.h"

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
  return ReadStbImage(file, error);
}

std::unique_ptr<TextRasterizer> HeadlessPlatform::LoadFont(const std::filesystem::path& fontFile) {
  return std::make_unique<StbTextRasterizer>(fontFile);
}

}  // namespace dw
