#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/ImageData.h"

namespace dw {

/// Reads a picture file (PNG and the other formats SDL2_image knows) as RGBA; nothing, with the
/// reason in `error`, when it cannot be read.
std::optional<ImageData> ReadImageFile(const std::filesystem::path& file, std::string& error);

}  // namespace dw
