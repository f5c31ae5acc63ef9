#pragma once
#include <optional>
#include <string_view>

#include "platform/base/ImageData.h"

namespace dw {

class Registry;

/// Registers the plain icons every game may use: "square", "rounded", "circle" (also "disc") and "ring".
void RegisterBasicIcons(Registry& registry);

/// Paints the icon of that name in `registry` into a `size` by `size` picture in white and greys with
/// smooth edges, or nothing when no painter has that name.
std::optional<ImageData> DrawSpriteIcon(const Registry& registry, std::string_view name, int size);

}  // namespace dw
