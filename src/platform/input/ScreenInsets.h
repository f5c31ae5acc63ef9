#pragma once

namespace dw {

/// How far in from each edge of the screen the picture is safe to read and touch (clear of a notch,
/// rounded corners and the system's bars), in pixels; all zero on a plain rectangular screen.
struct ScreenInsets {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

}  // namespace dw
