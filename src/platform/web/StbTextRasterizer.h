#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/TextRasterizer.h"

namespace dw {

/// UI text through stb_truetype, from the face the page's package carries (DejaVu Sans Bold, as on the
/// desktop) unless told otherwise. Without the font file it logs one error line and renders nothing.
class StbTextRasterizer : public TextRasterizer {
 public:
  /// Uses `fontFile`, or the packaged DejaVu Sans Bold when none is given.
  explicit StbTextRasterizer(std::filesystem::path fontFile = {});
  ~StbTextRasterizer() override;
  StbTextRasterizer(const StbTextRasterizer&) = delete;
  StbTextRasterizer& operator=(const StbTextRasterizer&) = delete;

  /// Whether the face was read and text can be drawn.
  bool Ready() const override;
  /// White text on a transparent background, lines `pixelSize` high; the caller tints it.
  ImageData Render(const std::string& utf8Text, int pixelSize) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dw
