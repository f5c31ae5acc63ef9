#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace dw {

/// How richly one quality level draws: what a slower device gives up to keep its frame rate.
struct GraphicsPreset {
  /// Name shown in the log, e.g. "Low".
  std::string name;
  /// Whether the sun casts shadows.
  bool shadows = true;
  /// Texels along each side of the shadow map: a power of two, 256 to 4096.
  int shadowMapSize = 2048;
  /// Samples per pixel for smooth edges: 0 (none), 2, 4 or 8 (cut down to what the GL offers).
  int multisampling = 0;
  /// Share of the window's size the scene is drawn at before it is stretched to the window (the
  /// interface is always drawn at full size): 0.25 to 1.
  float renderScale = 1.0f;
  /// Share of each effect's particles that are drawn: 0 to 1.
  float particleDensity = 1.0f;
  /// Whether a player's run moves the render scale between 0.5 and `renderScale` by the measured
  /// frame times (optional in the file, on when left out).
  bool adaptiveScale = true;
  /// Whether the water is drawn the plain way: a still band of foam at the waterline, no lapping wash
  /// and no glint of the sun (optional in the file, off when left out).
  bool simpleWater = false;
};

/// The graphics presets the device's quality levels index, from `config/quality.json` in the assets:
/// `{"levels": [{"name": ..., "shadows": ..., "shadowMapSize": ..., "multisampling": ...,
/// "renderScale": ..., "particleDensity": ..., "adaptiveScale": ..., "simpleWater": ...}, ...]}`, level 0
/// first, at least levels 0 and 1, every field but "adaptiveScale" and "simpleWater" given.
class QualityPresets {
 public:
  /// The presets the game ships with when the file is missing or refused: level 0 "Low", level 1 "High".
  static QualityPresets BuiltIn();
  /// Reads `file`; throws `LoadError` naming the file, the level and the field of anything malformed.
  static QualityPresets Read(const std::filesystem::path& file);
  /// The presets of `assetsDir`/config/quality.json; without the file the built-in ones. A refused
  /// file is reported with one error line and the built-in presets are used.
  static QualityPresets Load(const std::filesystem::path& assetsDir);

  /// The preset of a quality level; a level past the last gets the last, one below 0 the first.
  const GraphicsPreset& ForLevel(int level) const;
  /// Every preset, level 0 first.
  const std::vector<GraphicsPreset>& Levels() const { return levels_; }

 private:
  std::vector<GraphicsPreset> levels_;
};

}  // namespace dw
