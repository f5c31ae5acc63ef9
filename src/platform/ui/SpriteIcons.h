#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ImageData.h"

namespace dw {

/// Names of the procedural icons a sprite file may give as "icon".
const std::vector<std::string>& SpriteIconNames();

/// Draws the named icon into a `size` by `size` picture in white and greys with smooth edges, or
/// nothing when no icon has that name.
std::optional<ImageData> DrawSpriteIcon(std::string_view name, int size);

}  // namespace dw
