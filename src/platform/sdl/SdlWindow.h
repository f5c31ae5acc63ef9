#pragma once
#include <memory>
#include <string>

#include "platform/seams/Window.h"

namespace dw {

/// The game's SDL window with its GL context (every SDL video call lives here). The window's events
/// are pumped by `SdlPlatform`.
class SdlWindow : public Window {
 public:
  /// Opens the window and makes its context current; throws `WindowError` with a line for the player.
  /// A person without a display is told to use --headless; SDL's offscreen driver is used only when
  /// SDL_VIDEODRIVER asks for it (tests do).
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Size in SDL window units.
  Vec2 Size() const override;
  /// Size of the drawable area in pixels.
  Vec2 PixelSize() const override;
  /// Shows the frame drawn.
  void Swap() override;
  /// OpenGL 3.3 core or OpenGL ES 3.0, as opened.
  GlFlavour Flavour() const override { return gles_ ? GlFlavour::Es30 : GlFlavour::Core33; }
  /// Sets the swap interval (1 or 0); false when the driver refuses.
  bool SetVsync(bool on) override;
  /// Resizes the window (SDL window units); the next frame draws at the new size.
  void Resize(int width, int height) override;
  /// SDL's name of the video driver in use ("x11", "wayland", "offscreen").
  std::string DriverName() const override;

 private:
  SdlWindow() = default;

  void* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
};

}  // namespace dw
