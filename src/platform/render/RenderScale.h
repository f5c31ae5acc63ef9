#pragma once
#include <cstdint>

#include "platform/base/Math.h"

namespace dw {

/// The share of the window's size the 3D scene is drawn at, so the frame fits its time budget: chosen at
/// start from the drawable size, then, when adapting, moved in small steps from the measured frame times,
/// down soon after the frames run long and up only after a long run of short ones, so it never flickers
/// between two sizes. The interface is always drawn at the window's full size; only the scene scales.
class RenderScale {
 public:
  /// The least scale adapting goes down to.
  static constexpr float kLowest = 0.5f;
  /// Scales move in steps of this much, so a scene size is kept for a while.
  static constexpr float kStep = 0.05f;
  /// Frames of one measurement: about a second at 60 frames a second.
  static constexpr int kWindowFrames = 60;
  /// Measurements in a row with the frames well inside the budget before the scale goes up a step.
  static constexpr int kQuietWindows = 3;
  /// A measured frame over this share of the budget is too slow; under `kFastShare` there is room.
  static constexpr double kSlowShare = 1.2;
  static constexpr double kFastShare = 0.7;
  /// Measurements after a step down for which the scale that was too slow is not tried again (twice
  /// as many after each retry that was too slow again).
  static constexpr int kCeilingWindows = 30;
  /// Frames longer than this (a load, a pause, a hitch of the system) say nothing about drawing.
  static constexpr double kIgnoredMilliseconds = 250.0;
  /// Drawn pixels a scene starts with at most on the desktop, about a 1080p screen's.
  static constexpr float kStartPixels = 1920.0f * 1080.0f;

  /// The scale to start at: the preset's, less where the drawable has more than `kStartPixels` or, with
  /// `pixelsPerPointCap` above 0, more than that many drawn pixels per point (`pixelsPerPoint` of them
  /// now); never under `kLowest` unless the preset asks for less.
  static float StartFor(float presetScale, Vec2 drawable, float pixelsPerPoint, float pixelsPerPointCap);

  /// Starts over at `scale`, which is also the most adapting goes up to; keeps whether it adapts.
  void Reset(float scale);
  /// Whether measured frames move the scale (off by default: headless, test and screenshot runs are
  /// drawn the same every time).
  void SetAdaptive(bool adaptive) { adaptive_ = adaptive; }
  bool Adaptive() const { return adaptive_; }
  /// Takes one frame's measured time against the budget (both in milliseconds); true when the scale
  /// changed with it.
  bool AddFrame(double frameMilliseconds, double budgetMilliseconds);
  /// The scale to draw the scene at now.
  float Current() const { return current_; }
  /// The middle frame time (milliseconds) of the last full measurement, 0 before one.
  double LastMeasure() const { return lastMeasure_; }
  /// Times the scale moved since the last `Reset`.
  int Changes() const { return changes_; }

 private:
  float current_ = 1.0f;
  float highest_ = 1.0f;
  bool adaptive_ = false;
  int changes_ = 0;
  double lastMeasure_ = 0.0;
  int frames_ = 0;
  int quietWindows_ = 0;
  bool settling_ = false;
  float ceiling_ = 2.0f;
  int ceilingWindows_ = 0;
  int retries_ = 0;
  bool lastWentUp_ = false;
  double frameTimes_[kWindowFrames] = {};
};

}  // namespace dw
