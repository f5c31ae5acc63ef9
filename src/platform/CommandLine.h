#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

namespace dw {

/// The program's command-line options.
struct CommandLine {
  bool headless = false;
  std::optional<int64_t> frames;
  uint64_t seed = 1;
  bool seedGiven = false;
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  std::string firstScene;
  /// --first-scene was given (an empty name is refused, not read as the default).
  bool firstSceneGiven = false;
  std::optional<int> memoryMb;
  std::filesystem::path inputFile;
  /// --record FILE: the session's input is written out as an input script.
  std::filesystem::path recordFile;
  bool autoplay = false;
  bool uncapped = false;
  /// --render-scale S: the 3D drawn at this share of the window's size, held whatever the frames take.
  std::optional<float> renderScale;
  int windowWidth = 540;
  int windowHeight = 960;
  bool fullscreen = false;
  bool gles = false;
  /// Every --screenshot FRAME:FILE given, in order, as the renderer takes them: each asks for its own
  /// picture; a file named without a folder goes to the data folder's screenshots/.
  std::vector<RendererOptions::Screenshot> screenshots;
  bool editor = false;
  /// Let the developers' keys X, Z and R work outside the editor.
  bool testKeys = false;
  /// Print the scheduled reminders and when each falls due next, then exit.
  bool reminders = false;
  bool help = false;
  bool version = false;

  /// Reads the arguments; on a bad one returns nothing and sets `error`.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  /// The usage text printed by --help and after a bad flag.
  static std::string Usage();
};

}  // namespace dw
