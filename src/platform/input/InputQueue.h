#pragma once
#include <vector>

#include "platform/input/InputEvent.h"

namespace dw {

/// The frame's raw input, in the order it happened: the ports' window events, scripted input and the
/// play bot all push here during frame step 1, and the engine then hands it, through the pointer rules
/// (`PointerArbiter`), to `Input`. Nothing reads `Input` off a port directly.
class InputQueue {
 public:
  /// Adds one event at the end.
  void Push(const InputEvent& event) { events_.push_back(event); }
  /// The events pushed since the last `Clear`, oldest first.
  const std::vector<InputEvent>& Events() const { return events_; }
  /// Forgets every event (the engine does, once it has delivered them).
  void Clear() { events_.clear(); }

 private:
  std::vector<InputEvent> events_;
};

}  // namespace dw
