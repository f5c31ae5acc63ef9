#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/seams/EngineModule.h"

namespace dw {

class Engine;

/// The player's own choices that are not progress: music, vibration and the graphics quality, kept in
/// section "game" of `settings.json` in the data folder (`{"game": {"music": true, "vibration": true,
/// "quality": "high"}}`; other sections belong to others and are written back as they were). A section
/// that cannot be read is refused with one error line and the defaults play; the file is left as it is
/// until the player changes a setting. A file that is no JSON at all is moved aside then, never lost.
class PlayerSettings : public EngineModule {
 public:
  /// Name of the section in settings.json.
  static constexpr const char* kSection = "game";

  /// Reads the settings of `dataDir` (none: the defaults, nothing written).
  explicit PlayerSettings(std::filesystem::path dataDir);

  /// Whether the background music plays (true unless the player turned it off).
  bool Music() const { return music_; }
  /// Whether the phone vibrates (true unless the player turned it off).
  bool Vibration() const { return vibration_; }
  /// Quality level the player chose (0 low, 1 high), or nothing: the device's own choice stands.
  std::optional<int> Quality() const { return quality_; }
  /// Turns the music on or off and keeps it.
  void SetMusic(bool on);
  /// Turns vibration on or off and keeps it.
  void SetVibration(bool on);
  /// Chooses the quality level (0 low, 1 high) and keeps it.
  void SetQuality(int level);
  /// Whether the last write reached the disk (a failed one has logged its error line).
  bool Saved() const { return saved_; }

  /// The settings module of `engine`; throws std::logic_error when `InstallPlatform` was not called.
  static PlayerSettings& Of(Engine& engine);

 private:
  void Load();
  void Save();

  std::filesystem::path file_;
  bool music_ = true;
  bool vibration_ = true;
  std::optional<int> quality_;
  bool saved_ = true;
};

}  // namespace dw
