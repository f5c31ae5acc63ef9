#include "platform/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace dw {

float RenderScale::StartFor(float presetScale, Vec2 drawable, float pixelsPerPoint, float pixelsPerPointCap) {
  float scale = presetScale;
  const float pixels = std::max(drawable.x, 1.0f) * std::max(drawable.y, 1.0f);
  if (pixels > kStartPixels) scale = std::min(scale, std::sqrt(kStartPixels / pixels));
  if (pixelsPerPointCap > 0.0f && pixelsPerPoint > pixelsPerPointCap) {
    scale = std::min(scale, pixelsPerPointCap / pixelsPerPoint);
  }
  return std::max(scale, std::min(presetScale, kLowest));
}

void RenderScale::Reset(float scale) {
  current_ = scale;
  highest_ = scale;
  changes_ = 0;
  lastMeasure_ = 0.0;
  frames_ = 0;
  quietWindows_ = 0;
  settling_ = false;
  ceiling_ = 2.0f;
  ceilingWindows_ = 0;
  retries_ = 0;
  lastWentUp_ = false;
}

bool RenderScale::AddFrame(double frameMilliseconds, double budgetMilliseconds) {
  if (!adaptive_ || budgetMilliseconds <= 0.0) return false;
  if (frameMilliseconds <= 0.0 || frameMilliseconds > kIgnoredMilliseconds) return false;
  frameTimes_[frames_++] = frameMilliseconds;
  if (frames_ < kWindowFrames) return false;
  frames_ = 0;
  // The first measurement after a change still pays for the new buffers and a cold cache
  if (settling_) {
    settling_ = false;
    return false;
  }
  // The middle frame of the window: one long frame (a new text, a rebuilt batch) moves nothing
  std::nth_element(frameTimes_, frameTimes_ + kWindowFrames / 2, frameTimes_ + kWindowFrames);
  lastMeasure_ = frameTimes_[kWindowFrames / 2];
  if (ceilingWindows_ > 0 && --ceilingWindows_ == 0) ceiling_ = 2.0f;
  const double share = lastMeasure_ / budgetMilliseconds;
  const float lowest = std::min(kLowest, highest_);
  float next = current_;
  if (share > kSlowShare) {
    // A frame's cost follows the pixels, the square of the scale: down as far as the budget needs at
    // once, and at least a step
    quietWindows_ = 0;
    const auto wanted = static_cast<float>(static_cast<double>(current_) / std::sqrt(share));
    next = std::min(std::floor(wanted / kStep + 1.0e-3f), std::ceil(current_ / kStep - 1.0e-3f) - 1.0f) * kStep;
    // A step up that was too slow goes back to the size that fitted, and that size is kept for a while
    // (longer after each retry): a load slow above some size and quick below it would otherwise
    // switch between the two every few seconds
    if (lastWentUp_) {
      next = std::ceil(current_ / kStep - 1.0e-3f) * kStep - kStep;
      retries_ = std::min(retries_ + 1, 4);
    } else {
      retries_ = 0;
    }
    ceiling_ = current_;
    ceilingWindows_ = kCeilingWindows << retries_;
  } else if (share < kFastShare) {
    // Up a step only after a long quiet spell, so a scale that just fits is kept
    if (++quietWindows_ < kQuietWindows) return false;
    quietWindows_ = 0;
    next = (std::floor(current_ / kStep + 1.0e-3f) + 1.0f) * kStep;
    if (next > ceiling_ - 1.0e-4f) return false;
  } else {
    quietWindows_ = 0;
  }
  next = std::clamp(next, lowest, highest_);
  if (std::abs(next - current_) < 1.0e-4f) return false;
  lastWentUp_ = next > current_;
  current_ = next;
  ++changes_;
  settling_ = true;
  return true;
}

}  // namespace dw
