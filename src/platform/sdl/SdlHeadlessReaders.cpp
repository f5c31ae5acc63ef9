// A run without a window on the desktop reads pictures and text as the windowed game does.
#include "platform/sdl/SdlHeadlessReaders.h"

#include "platform/sdl/ImageFile.h"
#include "platform/sdl/SdlTextRasterizer.h"

namespace dw {

HeadlessReaders SdlHeadlessReaders() {
  HeadlessReaders readers;
  readers.image = [](const std::filesystem::path& file, std::string& error) { return ReadImageFile(file, error); };
  readers.font = [](const std::filesystem::path& fontFile) -> std::unique_ptr<TextRasterizer> {
    return std::make_unique<SdlTextRasterizer>(fontFile);
  };
  return readers;
}

}  // namespace dw
