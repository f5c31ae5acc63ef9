#pragma once
#include <cstdint>
#include <string>

namespace dw {

/// The largest file of one kind the game reads, and what a refusal calls that kind.
struct FileLimit {
  /// The kind in words, as a refusal says it ("template files").
  const char* kind = "";
  /// Bytes a file of the kind may hold.
  uint64_t bytes = 0;
};

// Each limit lies hundreds of times above the largest shipped file of its kind: it is there so a
// runaway file (a copy gone wrong, a device, a log written over an asset) is refused at once
// instead of filling memory, not to hold the art team to a budget.

/// Scene files (the largest shipped is about 84 KB).
inline constexpr FileLimit kSceneFiles{"scene files", 32ull << 20};
/// The build list, scenes/build.json (under 100 bytes shipped).
inline constexpr FileLimit kSceneListFiles{"the build list", 1ull << 20};
/// Object templates (the largest shipped is about 6 KB).
inline constexpr FileLimit kTemplateFiles{"template files", 32ull << 20};
/// Configuration tables, the quality presets and the ad settings (under 1 KB shipped).
inline constexpr FileLimit kConfigFiles{"configuration files", 4ull << 20};
/// Animation controllers (the largest shipped is about 3.5 KB).
inline constexpr FileLimit kAnimationFiles{"animation controllers", 4ull << 20};
/// Material files (under 100 bytes shipped).
inline constexpr FileLimit kMaterialFiles{"material files", 1ull << 20};
/// Mesh files, which name a generator and its settings (under 200 bytes shipped).
inline constexpr FileLimit kMeshFiles{"mesh files", 1ull << 20};
/// Sprite files (under 100 bytes shipped).
inline constexpr FileLimit kSpriteFiles{"sprite files", 1ull << 20};
/// Pictures a sprite names (the largest shipped is under 2 KB).
inline constexpr FileLimit kImageFiles{"image files", 16ull << 20};
/// Sound clips (the largest shipped, a music loop, is about 400 KB).
inline constexpr FileLimit kSoundFiles{"sound files", 16ull << 20};
/// The player's own settings.json in the data folder (a few hundred bytes when written).
inline constexpr FileLimit kSettingsFiles{"settings files", 1ull << 20};

/// The refusal of a file of `bytes` over `limit`: "40000000 bytes, over the 33554432-byte limit for template files".
std::string OverLimitReason(uint64_t bytes, const FileLimit& limit);

}  // namespace dw
