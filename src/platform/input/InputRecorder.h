#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/seams/EngineModule.h"
#include "platform/input/InputEvent.h"

namespace dw {

/// Writes the session's input out as an input script (`--record FILE`) that `--input FILE` replays to the
/// same progress: what the game's input was given, frame by frame, after the pointer rules (the window's
/// mouse or finger, scripted input, the play bot alike), and each frame's clock step where it was not the
/// fixed headless one (a window's real clock). A full-screen ad hides the game from the hand: what the hand
/// did under it is left out (headless the ad closes by itself), except a press held into the ad and let go
/// under it, which the game sees let go on the first frame after the ad and is written there. Lines go out
/// as they come, so a killed run keeps what it played.
class InputRecorder : public EngineModule {
 public:
  /// Starts recording `engine`'s input into `file` (made anew); nullptr, with the reason in `error`, when
  /// the file can't be written.
  static std::unique_ptr<InputRecorder> Open(Engine& engine, const std::filesystem::path& file, std::string& error);
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  /// Writes the frame's clock step when it is not the fixed one, and a release held back by a cover.
  void BeginFrame(Engine& engine) override;
  /// Sends the frame's lines to the file.
  void EndFrame(Engine& engine) override;
  /// Stops listening and closes the file.
  void Shutdown(Engine& engine) override;

 private:
  InputRecorder(Engine& engine, std::ofstream out, std::filesystem::path file);
  /// Takes one event as it is delivered to the game's input.
  void Take(const InputEvent& event, bool covered);
  void WriteLine(const std::string& line);

  Engine* engine_ = nullptr;
  std::ofstream out_;
  std::filesystem::path file_;
  bool held_ = false;
  bool releaseAfterCover_ = false;
  bool failed_ = false;
  bool listening_ = false;
};

}  // namespace dw
