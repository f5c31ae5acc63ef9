#pragma once
#include "platform/base/Math.h"

namespace dw {

struct ScreenInsets;

/// What a platform tells the application besides the hand's input: a quit, the application going to the
/// background and back, the screen's size and safe area. The engine takes them; a platform sees only this.
class ApplicationEvents {
 public:
  virtual ~ApplicationEvents() = default;
  /// The player asked to quit (the window was closed).
  virtual void RequestQuit(int exitCode) = 0;
  /// The application went to the background (true: focus lost, minimised, the page hidden) or came back.
  virtual void SetApplicationPaused(bool paused) = 0;
  /// The screen is `pixels` big with `pointScale` pixels per point (above 0).
  virtual void SetScreen(Vec2 pixels, float pointScale) = 0;
  /// The screen's safe area, pixels in from each edge.
  virtual void SetSafeArea(const ScreenInsets& safeArea) = 0;
};

}  // namespace dw
