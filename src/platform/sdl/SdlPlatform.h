#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "platform/seams/Platform.h"
#include "platform/seams/Window.h"
#include "platform/sdl/SdlWindow.h"

namespace dw {

class SdlInput;
class SdlRumble;

/// The desktop platform over SDL2: an SDL window with its GL context, its events into the engine
/// (mouse or first finger as the pointer, keys, focus and minimise as pause, close as quit), a real
/// frame clock capped at the target rate, SDL2_mixer sound, game-controller rumble (hot-plugged pads too), SDL2_image
/// pictures and SDL2_ttf text. Without a window (tests, tools) everything but the window works.
class SdlPlatform : public Platform {
 public:
  /// Opens the game window (its context current); throws `WindowError` with a line for the player.
  static std::unique_ptr<SdlPlatform> Open(const WindowOptions& options);
  /// The platform around an open window, or without one when `window` is null.
  explicit SdlPlatform(std::unique_ptr<SdlWindow> window = nullptr);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  /// Handles every pending window event: input, resizes, focus, close, game controllers plugged in or
  /// out. Without a window only the controllers'.
  void PumpEvents(InputQueue& input, ApplicationEvents& application) override;
  /// Real time since the last frame; waits first so frames come no faster than `targetStep`.
  double FrameStep(double targetStep) override;
  /// The SDL window, or nullptr.
  Window* GetWindow() override;
  /// SDL2_mixer on the default audio device.
  std::unique_ptr<AudioBackend> OpenAudio(std::string& error) override;
  /// Rumbles the game controller in play (strength or time 0 stops it).
  void Rumble(float strength, int64_t milliseconds) override;
  /// Reads a picture through SDL2_image.
  std::optional<ImageData> LoadImage(const std::filesystem::path& file, std::string& error) override;
  /// Text through SDL2_ttf (DejaVu Sans when `fontFile` is empty).
  std::unique_ptr<TextRasterizer> LoadFont(const std::filesystem::path& fontFile) override;

 private:
  void ReportSize(ApplicationEvents& application);

  std::unique_ptr<SdlRumble> rumble_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlInput> input_;
  bool sizeReported_ = false;
  std::chrono::steady_clock::time_point lastFrame_{};
  bool clockStarted_ = false;
  bool paused_ = false;
  int failedAudioOpens_ = 0;  // each left SDL's audio subsystem up, to take down with the platform
};

}  // namespace dw
