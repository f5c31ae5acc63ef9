#pragma once
#include <string>

namespace dw {
class Engine;
}

namespace dw::game {

/// What a page, a test or a tool can read of the game in play, as one line of JSON: the frame,
/// the level and its chain position, the player's place, what the backpack holds by kind, whether
/// a full-screen ad is open, the pixels per point, where a few UI elements show ("ui", CSS pixels) and
/// where the goal shows on screen ("goal"), the render scale and the scene's drawn size in pixels.
std::string DescribeState(Engine& engine);

}  // namespace dw::game
