/*
 * Draws UTF-8 text into RGBA pictures with SDL_ttf. The constructor settles on one font file and
 * starts the library. Render then takes a face of the wanted height from the shared State, which
 * opens it on first use and keeps it, and passes the drawn surface to TakeSurfacePixels. A missing
 * font or a failed start leaves the object usable but not ready, and it then returns empty
 * pictures.
 */
#include "platform/sdl/SdlTextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/base/Log.h"
#include "platform/sdl/SdlSurface.h"

namespace dw {
namespace {

/// Where Debian's fonts-dejavu-core puts the faces, boldest first: bold reads best over the island.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

}  // namespace

struct SdlTextRasterizer::State {
  bool ttfStarted = false;
  std::string fontFile;
  /// Open faces by requested pixel height.
  std::map<int, TTF_Font*> fonts;

  // The map is keyed by the height asked for, not by the point size finally used, so the fitting
  // below runs once per height.
  TTF_Font* FontFor(int pixelSize) {
    const auto found = fonts.find(pixelSize);
    if (found != fonts.end()) return found->second;
    // Point sizes are at 72 dpi, so the line height runs a little taller than asked: step down to fit
    int points = pixelSize;
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), points);
    if (font != nullptr && TTF_FontHeight(font) > pixelSize) {
      // Scales the points by how far the face overshot: asked for 20 with a line height of 24, it
      // tries 20 * 20 / 24 = 16. The floor of 1 matters for tiny sizes, where the division can
      // give 0.
      points = std::max(1, pixelSize * pixelSize / TTF_FontHeight(font));
      TTF_CloseFont(font);
      font = TTF_OpenFont(fontFile.c_str(), points);
      // Height does not shrink exactly with points, so the scaled face may still be too tall. At 1
      // point the loop gives up and accepts whatever height results.
      while (font != nullptr && points > 1 && TTF_FontHeight(font) > pixelSize) {
        TTF_CloseFont(font);
        font = TTF_OpenFont(fontFile.c_str(), --points);
      }
    }
    if (font == nullptr) Log::Error("cannot open font '" + fontFile + "' at " + std::to_string(pixelSize) + " px: " + TTF_GetError());
    // A null is stored as well, so a size that failed is neither opened nor logged again.
    fonts[pixelSize] = font;
    return font;
  }
};

SdlTextRasterizer::SdlTextRasterizer(std::filesystem::path fontFile) : state_(std::make_unique<State>()) {
  // The search runs only for an empty path; a given file that is missing is reported, not replaced
  // by a default.
  if (fontFile.empty()) {
    fontFile = kFontFiles[0];
    for (const char* file : kFontFiles) {
      if (std::filesystem::is_regular_file(file)) {
        fontFile = file;
        break;
      }
    }
  }
  if (!std::filesystem::is_regular_file(fontFile)) {
    Log::Error("no text: the font '" + fontFile.string() + "' is missing (install fonts-dejavu-core)");
    return;
  }
  state_->fontFile = fontFile.string();
  // TTF_Init counts its callers, so each rasterizer starts and ends its own use
  if (TTF_Init() != 0) {
    Log::Error(std::string("no text: SDL_ttf cannot start: ") + TTF_GetError());
    state_->fontFile.clear();
    return;
  }
  state_->ttfStarted = true;
}

SdlTextRasterizer::~SdlTextRasterizer() {
  // Faces must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  for (auto& [size, font] : state_->fonts) {
    if (font != nullptr) TTF_CloseFont(font);
  }
  if (state_->ttfStarted) TTF_Quit();
}

bool SdlTextRasterizer::Ready() const { return state_->ttfStarted; }

ImageData SdlTextRasterizer::Render(const std::string& utf8Text, int pixelSize) {
  ImageData image;
  if (!Ready() || utf8Text.empty() || pixelSize < 1) return image;
  TTF_Font* font = state_->FontFor(pixelSize);
  if (font == nullptr) return image;
  const SDL_Color white{255, 255, 255, 255};
  // Zero wrap width breaks lines at newlines only
  SDL_Surface* rendered = utf8Text.find('\n') == std::string::npos
                              ? TTF_RenderUTF8_Blended(font, utf8Text.c_str(), white)
                              : TTF_RenderUTF8_Blended_Wrapped(font, utf8Text.c_str(), white, 0);
  if (rendered == nullptr) {
    Log::Error("cannot draw the text '" + utf8Text + "': " + TTF_GetError());
    return image;
  }
  std::string error;
  // This call frees `rendered` too, so it must not be used or freed afterwards.
  std::optional<ImageData> pixels = TakeSurfacePixels(rendered, error);
  if (!pixels) {
    Log::Error("cannot draw text: " + error);
    return image;
  }
  return std::move(*pixels);
}

}  // namespace dw
