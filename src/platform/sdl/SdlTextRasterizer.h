#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/TextRasterizer.h"

namespace dw {

/// UI text through SDL2_ttf, in the DejaVu Sans face unless told otherwise. Without the font file it
/// logs one error line and renders nothing (empty pictures).
class SdlTextRasterizer : public TextRasterizer {
 public:
  /// Uses `fontFile`, or DejaVu Sans Bold (then Book) from fonts-dejavu-core when none is given.
  explicit SdlTextRasterizer(std::filesystem::path fontFile = {});
  ~SdlTextRasterizer() override;
  SdlTextRasterizer(const SdlTextRasterizer&) = delete;
  SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

  /// Whether a font was found and text can be drawn.
  bool Ready() const override;
  /// White text on a transparent background, `pixelSize` high; the caller tints it.
  ImageData Render(const std::string& utf8Text, int pixelSize) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dw
