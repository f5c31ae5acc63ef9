#pragma once
#include <string>

#include "platform/base/ImageData.h"

namespace dw {

/// Renders lines of UI text into pictures in one font face; the platform opens it (`Platform::LoadFont`).
/// Without its face it renders nothing (empty pictures).
class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;

  /// Whether a face was found and text can be drawn.
  virtual bool Ready() const = 0;
  /// White text on a transparent background, `pixelSize` high (lines split at newlines); the caller tints it.
  virtual ImageData Render(const std::string& utf8Text, int pixelSize) = 0;
};

}  // namespace dw
