#pragma once
#include <stdexcept>
#include <string>

#include "platform/base/Math.h"

namespace dw {

/// Which GL the window's context speaks; the renderer keeps to what both share.
enum class GlFlavour {
  /// Desktop OpenGL 3.3 core.
  Core33,
  /// OpenGL ES 3.0 (phones; WebGL 2 is the same subset).
  Es30,
};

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

/// The surface the renderer draws into, with its GL context current on the main thread. Sizes are in
/// window units (what the desktop counts) and in pixels (what GL draws; more on high-density screens).
class Window {
 public:
  virtual ~Window() = default;

  /// Size in window units.
  virtual Vec2 Size() const = 0;
  /// Size of the drawable area in pixels.
  virtual Vec2 PixelSize() const = 0;
  /// Shows the frame drawn.
  virtual void Swap() = 0;
  /// The context's GL.
  virtual GlFlavour Flavour() const = 0;
  /// Waits for the display's refresh on each swap (on) or not; false when the driver will not.
  virtual bool SetVsync(bool on) = 0;
  /// Asks for a new size in window units; the next frame draws at it.
  virtual void Resize(int width, int height) = 0;
  /// Name of the video driver behind the window ("x11", "wayland", "offscreen", ...).
  virtual std::string DriverName() const = 0;
};

}  // namespace dw
