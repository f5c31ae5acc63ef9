#pragma once
// Private to the SDL backend files (image reading, text): SDL surfaces turned into our pictures.
#include <SDL.h>

#include <optional>
#include <string>

#include "platform/base/ImageData.h"

namespace dw {

/// Copies `surface` as RGBA rows and frees it; nothing (with `error` set) when SDL cannot convert it.
std::optional<ImageData> TakeSurfacePixels(SDL_Surface* surface, std::string& error);

}  // namespace dw
