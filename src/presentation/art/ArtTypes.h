#pragma once

namespace dw {
class Registry;
}  // namespace dw

namespace dw::game {

/// Registers the island's own art with the host: the models' mesh generators and the icons' sprite painters.
void RegisterArt(dw::Registry& registry);
/// Registers the mesh generators of the island's pieces, buildings, props and creatures.
void RegisterArtMeshes(dw::Registry& registry);
/// Registers the sprite painters of the game's icons (wood, board, rock, iron, backpack, tools, splash).
void RegisterArtIcons(dw::Registry& registry);

}  // namespace dw::game
