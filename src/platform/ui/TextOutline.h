#pragma once
#include "platform/base/ImageData.h"

namespace dw {

/// White text with a dark rim of `radius` pixels baked round its letters, on a picture grown by
/// `radius` on every side: the rim stays dark whatever colour the text is tinted, so the letters
/// read over grass, sand and sea alike. A radius of 0 returns the picture as it is.
ImageData OutlineText(const ImageData& text, int radius);

}  // namespace dw
