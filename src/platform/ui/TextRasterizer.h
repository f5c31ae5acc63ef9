#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/ImageData.h"

namespace dw {

/// Renders lines of UI text into pictures with the DejaVu Sans font (SDL2_ttf behind the scenes).
/// Without the font file it logs one error line and renders nothing (empty pictures).
class TextRasterizer {
 public:
  /// Uses `fontFile`, or DejaVu Sans Bold (then Book) from fonts-dejavu-core when none is given.
  explicit TextRasterizer(std::filesystem::path fontFile = {});
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  /// Whether a font was found and text can be drawn.
  bool Ready() const;
  /// White text on a transparent background, `pixelSize` high; the caller tints it.
  ImageData Render(const std::string& utf8Text, int pixelSize);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dw
