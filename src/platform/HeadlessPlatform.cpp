// The platform of a run without a window. How pictures and text are read is the port's, handed over
// as readers (sdl/SdlHeadlessReaders on the desktop).
#include "platform/HeadlessPlatform.h"

#include "platform/audio/SilentAudioBackend.h"
#include "platform/base/Log.h"
#include "platform/ui/TextRasterizer.h"

namespace dw {
namespace {

// Text without a face to draw it in: empty pictures
class NoTextRasterizer : public TextRasterizer {
 public:
  bool Ready() const override { return false; }
  ImageData Render(const std::string& utf8Text, int pixelSize) override {
    (void)utf8Text;
    (void)pixelSize;
    return {};
  }
};

}  // namespace

void HeadlessPlatform::PumpEvents(InputQueue& input, ApplicationEvents& application) {
  (void)input;
  (void)application;
}

std::unique_ptr<AudioBackend> HeadlessPlatform::OpenAudio(std::string& error) {
  (void)error;
  return std::make_unique<SilentAudioBackend>();
}

void HeadlessPlatform::Rumble(float strength, int64_t milliseconds) {
  (void)strength;
  (void)milliseconds;
}

std::optional<ImageData> HeadlessPlatform::LoadImage(const std::filesystem::path& file, std::string& error) {
  if (readers_.image) return readers_.image(file, error);
  error = "this run has no picture reader (a headless platform made without the port's readers)";
  return std::nullopt;
}

std::unique_ptr<TextRasterizer> HeadlessPlatform::LoadFont(const std::filesystem::path& fontFile) {
  if (readers_.font) return readers_.font(fontFile);
  Log::Error("Cannot open the font \"" + fontFile.string() + "\": this run has no font reader; its text draws nothing");
  return std::make_unique<NoTextRasterizer>();
}

}  // namespace dw
