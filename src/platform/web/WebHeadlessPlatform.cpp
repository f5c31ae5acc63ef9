// The headless platform of the browser build (the engine's platform until the page's own takes over)
// reads pictures and text as the page does.
#include "platform/HeadlessPlatform.h"
#include "platform/web/StbImageFile.h"
#include "platform/web/StbTextRasterizer.h"

namespace dw {

std::optional<ImageData> HeadlessPlatform::LoadImage(const std::filesystem::path& file, std::string& error) {
  return ReadStbImage(file, error);
}

std::unique_ptr<TextRasterizer> HeadlessPlatform::LoadFont(const std::filesystem::path& fontFile) {
  return std::make_unique<StbTextRasterizer>(fontFile);
}

}  // namespace dw
