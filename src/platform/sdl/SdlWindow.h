#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/base/Math.h"
#include "platform/sdl/SdlInput.h"

namespace dw {

class Engine;

/// How the game window is opened.
struct WindowOptions {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  /// OpenGL ES 3.0 instead of OpenGL 3.3 core.
  bool gles = false;
  std::string title = "Driftwood";
};

/// The window could not be opened (no display, no GL context); the message says what to do.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The game's SDL window with its GL context (all SDL video calls live here). Pumps SDL's events
/// once per frame into the game's input, reports focus changes as application pause and resume,
/// and turns a close request into a normal quit.
class SdlWindow {
 public:
  /// Opens the window and makes its context current; throws `WindowError` with a line for the player.
  /// A person without a display is told to use --headless; SDL's offscreen driver is used only when
  /// SDL_VIDEODRIVER asks for it (tests do).
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Handles every pending window event: input, resizes, focus, close.
  void PumpEvents(Engine& engine);
  /// Shows the frame drawn.
  void Swap();
  /// Size of the drawable area in pixels.
  Vec2 PixelSize() const;
  /// Resizes the window (SDL window units); the next frame draws at the new size.
  void Resize(int width, int height);
  /// Whether the context is OpenGL ES.
  bool IsGles() const { return gles_; }
  /// SDL's name of the video driver in use ("x11", "wayland", "offscreen").
  std::string DriverName() const;

 private:
  SdlWindow() = default;
  void ReportSize(Engine& engine);

  void* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool paused_ = false;
  bool sizeReported_ = false;
  std::unique_ptr<SdlInput> input_;
};

}  // namespace dw
