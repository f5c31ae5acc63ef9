#pragma once
// Runs the real game headless, in this process, on a copy of the shipped assets with one file
// replaced by the fuzzer's bytes. Whatever escapes the game (an exception, a sanitizer report,
// a hang) is the fault the fuzzer is after.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dw::fuzz {

/// One headless run of the game on altered files.
struct GameRun {
  /// Asset files written over the shipped ones: path under the assets folder -> content.
  std::map<std::string, std::string> assetFiles;
  /// Written as the data folder's settings.json when set.
  const std::string* settings = nullptr;
  /// Played as an --input script when set.
  const std::string* inputScript = nullptr;
  /// Fills the fresh data folder before the engine opens it (a store written beforehand).
  std::function<void(const std::filesystem::path& dataDir)> prepareData;
  /// Scene loaded first ("Level 0" unless told).
  std::string firstScene = "Level 0";
  /// Frames to run after boot.
  int frames = 30;
};

/// Boots the game on a copy of the shipped assets, runs the frames and shuts it down.
void RunGame(const GameRun& run);

/// The shipped files of one assets folder ("templates"), sorted, as paths under the assets folder.
std::vector<std::string> ShippedFiles(const std::string& folder);

/// The first of `candidates` whose file name (without ".json") the bytes name in quotes, else the first.
const std::string& PickFile(const std::vector<std::string>& candidates, std::string_view bytes);

/// Runs the game with the bytes written over the shipped file of `folder` they name.
void RunOnShippedFile(const std::string& folder, const uint8_t* data, size_t size);

}  // namespace dw::fuzz
