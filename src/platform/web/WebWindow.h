#pragma once
#include <memory>
#include <string>

#include "platform/seams/Window.h"
#include "platform/input/ScreenInsets.h"

namespace dw {

/// The page's canvas with its WebGL 2 context (every canvas and WebGL call of the browser build
/// lives here). It fills the page: window units are CSS pixels, and the canvas holds CSS pixels times
/// the device pixel ratio, so a phone draws at its screen's full density.
class WebWindow : public Window {
 public:
  /// Sizes the canvas `#canvas` and makes a WebGL 2 context current on it; throws `WindowError`
  /// when the browser has no WebGL 2.
  static std::unique_ptr<WebWindow> Open();
  ~WebWindow() override;
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  /// The canvas in CSS pixels.
  Vec2 Size() const override;
  /// The canvas's drawing buffer in device pixels.
  Vec2 PixelSize() const override;
  /// Nothing: the browser shows the frame when the frame's callback returns.
  void Swap() override {}
  /// WebGL 2 is OpenGL ES 3.0.
  GlFlavour Flavour() const override { return GlFlavour::Es30; }
  /// The browser paces frames with the display; only "on" is possible.
  bool SetVsync(bool on) override { return on; }
  /// Gives the canvas this CSS size instead of filling the page.
  void Resize(int width, int height) override;
  /// "webgl2".
  std::string DriverName() const override { return "webgl2"; }
  /// The page's safe area (`env(safe-area-inset-*)` under `viewport-fit=cover`) in device pixels.
  ScreenInsets SafeArea() const;
  /// Follows the page's size and pixel ratio; true when the drawing buffer changed.
  bool FollowPage();

 private:
  WebWindow() = default;

  int context_ = 0;
  Vec2 size_{0.0f};
  Vec2 pixelSize_{0.0f};
};

}  // namespace dw
