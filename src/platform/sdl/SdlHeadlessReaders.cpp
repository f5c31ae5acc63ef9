// A run without a window on the desktop reads pictures and text as the windowed game does.
#include "platform/HeadlessPlatform.h"
#include "platform/sdl/ImageFile.h"
#include "platform/sdl/SdlTextRasterizer.h"

namespace dw {

std::optional<ImageData> HeadlessPlatform::LoadImage(const std::filesystem::path& file, std::string& error) {
  return ReadImageFile(file, error);
}

std::unique_ptr<TextRasterizer> HeadlessPlatform::LoadFont(const std::filesystem::path& fontFile) {
  return std::make_unique<SdlTextRasterizer>(fontFile);
}

}  // namespace dw
