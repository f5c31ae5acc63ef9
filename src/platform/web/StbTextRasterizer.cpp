/*
 * Turns UTF-8 text into a white picture whose alpha is the glyph coverage, using stb_truetype. The
 * constructor loads the font bytes and sets ready only once stb accepts them; otherwise Render
 * returns an empty image. Render splits the text into lines of code points, measures each line,
 * allocates the picture and then draws glyph by glyph. Measuring and drawing advance the pen by
 * the same sums, so the two loops must be changed together.
 */
#include "platform/web/StbTextRasterizer.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/base/Log.h"

namespace dw {
namespace {

/// Where the page's package puts the UI face.
constexpr const char* kPackagedFont = "/fonts/DejaVuSans-Bold.ttf";

// Code points of one line of UTF-8; a broken sequence reads as a question mark
std::vector<std::vector<int>> SplitLines(const std::string& text) {
  // Starting with one empty line means the result is never empty; a trailing newline adds a blank
  // line.
  std::vector<std::vector<int>> lines(1);
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    int code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
      // Only this one byte is consumed, so a three-byte sequence cut off after two bytes gives two
      // question marks.
      code = '?';
      length = 1;
    }
    // Each further byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 = 233, which is
    // U+00E9.
    for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(length);
    if (code == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(code);
    }
  }
  return lines;
}

}  // namespace

struct StbTextRasterizer::State {
  // The font info points into these bytes instead of copying them, so they must stay in place and
  // unchanged as long as font is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo font{};
  bool ready = false;
};

StbTextRasterizer::StbTextRasterizer(std::filesystem::path fontFile) : state_(std::make_unique<State>()) {
  if (fontFile.empty()) fontFile = kPackagedFont;
  std::ifstream in(fontFile, std::ios::binary);
  if (!in) {
    Log::Error("no text: the font '" + fontFile.string() + "' is missing from the page's package");
    return;
  }
  state_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (stbtt_InitFont(&state_->font, state_->data.data(), stbtt_GetFontOffsetForIndex(state_->data.data(), 0)) == 0) {
    Log::Error("no text: the font '" + fontFile.string() + "' cannot be read");
    return;
  }
  state_->ready = true;
}

StbTextRasterizer::~StbTextRasterizer() = default;

bool StbTextRasterizer::Ready() const { return state_->ready; }

ImageData StbTextRasterizer::Render(const std::string& utf8Text, int pixelSize) {
  ImageData image;
  if (!Ready() || utf8Text.empty() || pixelSize < 1) return image;
  const stbtt_fontinfo& font = state_->font;
  // This scale makes ascent minus descent come to pixelSize pixels, which is why the rows can lie
  // exactly pixelSize apart.
  const float scale = stbtt_ScaleForPixelHeight(&font, static_cast<float>(pixelSize));
  int ascent = 0;
  int descent = 0;
  int gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  // Rounded so that the baseline falls on a whole pixel row: 18.6 becomes 19.
  const float baseline = std::round(static_cast<float>(ascent) * scale);
  const std::vector<std::vector<int>> lines = SplitLines(utf8Text);

  // Widths first, so the picture is made once at its final size
  std::vector<float> widths;
  for (const auto& line : lines) {
    float x = 0.0f;
    for (size_t i = 0; i < line.size(); ++i) {
      int advance = 0;
      int bearing = 0;
      stbtt_GetCodepointHMetrics(&font, line[i], &advance, &bearing);
      x += static_cast<float>(advance) * scale;
      // Kerning belongs to a pair, so the last code point of a line adds none.
      if (i + 1 < line.size()) x += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, line[i], line[i + 1])) * scale;
    }
    widths.push_back(x);
  }
  // Rounded up and at least 1, so text without any width still gives a picture: a lone newline at
  // size 24 makes 1 by 48 pixels.
  image.width = std::max(1, static_cast<int>(std::ceil(*std::max_element(widths.begin(), widths.end()))));
  image.height = pixelSize * static_cast<int>(lines.size());
  std::vector<unsigned char> coverage(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);

  for (size_t row = 0; row < lines.size(); ++row) {
    const auto& line = lines[row];
    float x = 0.0f;
    const int top = static_cast<int>(row) * pixelSize;
    for (size_t i = 0; i < line.size(); ++i) {
      int x0 = 0;
      int y0 = 0;
      int x1 = 0;
      int y1 = 0;
      // The glyph is rasterised at the pen's fractional offset and placed by its whole part: at x
      // = 10.25 the shift is 0.25 and left is 10 + x0.
      const float shift = x - std::floor(x);
      stbtt_GetCodepointBitmapBoxSubpixel(&font, line[i], scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
      const int w = x1 - x0;
      const int h = y1 - y0;
      if (w > 0 && h > 0) {
        std::vector<unsigned char> glyph(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), w, h, w, scale, scale, shift, 0.0f, line[i]);
        const int left = static_cast<int>(std::floor(x)) + x0;
        // y0 counts from the baseline and is negative above it: in row 1 at size 24, baseline 19
        // and y0 = -14 give 24 + 19 - 14 = 29.
        const int up = top + static_cast<int>(baseline) + y0;
        for (int gy = 0; gy < h; ++gy) {
          const int py = up + gy;
          // A glyph's box may reach outside the picture, for instance left of the pen's start;
          // those pixels are skipped here and in the column test below.
          if (py < 0 || py >= image.height) continue;
          for (int gx = 0; gx < w; ++gx) {
            const int px = left + gx;
            if (px < 0 || px >= image.width) continue;
            unsigned char& cell = coverage[static_cast<size_t>(py) * static_cast<size_t>(image.width) + static_cast<size_t>(px)];
            // Boxes of neighbouring glyphs can overlap, so the larger coverage is kept; plain
            // assignment would let one glyph's empty corner erase part of another.
            cell = std::max(cell, glyph[static_cast<size_t>(gy) * static_cast<size_t>(w) + static_cast<size_t>(gx)]);
          }
        }
      }
      int advance = 0;
      int bearing = 0;
      stbtt_GetCodepointHMetrics(&font, line[i], &advance, &bearing);
      x += static_cast<float>(advance) * scale;
      if (i + 1 < line.size()) x += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, line[i], line[i + 1])) * scale;
    }
  }
  image.rgba.resize(coverage.size() * 4);
  for (size_t i = 0; i < coverage.size(); ++i) {
    image.rgba[i * 4 + 0] = 255;
    image.rgba[i * 4 + 1] = 255;
    image.rgba[i * 4 + 2] = 255;
    image.rgba[i * 4 + 3] = coverage[i];
  }
  return image;
}

}  // namespace dw
