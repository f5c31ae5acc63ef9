/*
 * Loads a picture through SDL2_image and copies it into a tightly packed RGBA buffer, freeing each
 * SDL surface on the way.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/sdl/ImageFile.h"
#include "platform/sdl/SdlSurface.h"

namespace dw {

std::optional<ImageData> ReadImageFile(const std::filesystem::path& file, std::string& error) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (loaded == nullptr) {
    error = IMG_GetError();
    return std::nullopt;
  }
  return TakeSurfacePixels(loaded, error);
}

// Takes ownership of the surface, which is freed even when the conversion fails; the caller must
// not use it afterwards.
std::optional<ImageData> TakeSurfacePixels(SDL_Surface* surface, std::string& error) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (rgba == nullptr) {
    error = SDL_GetError();
    return std::nullopt;
  }
  ImageData image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4, 0);
  SDL_LockSurface(rgba);
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  // Rows are copied one by one because a surface's pitch may include padding: a 3-pixel row holds
  // 12 bytes of colour, yet the next may start further on.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.rgba.data() + static_cast<size_t>(y) * rowBytes,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch), rowBytes);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace dw
