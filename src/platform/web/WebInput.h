#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace dw {

class Input;

/// Turns the page's touches, mouse and keys into the game's input: the first finger down is the
/// pointer, followed by its identifier while it stays down (a second finger is ignored), and the left
/// mouse button is the pointer when no finger holds it. Keys become the names the desktop uses
/// ("R", "Space", "Escape").
///
/// The browser calls in between frames; what arrives waits in a queue until `Deliver`, at the start
/// of the next frame (after the engine has cleared the this-frame flags), so a press counts once.
class WebInput {
 public:
  /// Listens on the canvas `#canvas` and the page's keys.
  WebInput();
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  /// Hands the queued events to `input`; positions in CSS pixels become pixels from the bottom-left.
  void Deliver(Input& input, float pixelRatio);

  /// A pointer or key event as the browser reported it.
  struct Event {
    /// What happened.
    enum class Kind { Press, Move, Release, Key } kind = Kind::Move;
    /// CSS pixels from the canvas's top-left corner.
    Vec2 position{0.0f};
    /// The key's name, for `Key`.
    std::string key;
  };

  /// Called from the browser's touch callbacks: one changed finger.
  void OnTouch(int phase, int64_t identifier, Vec2 position);
  /// Called from the browser's mouse callbacks.
  void OnMouse(int phase, int button, Vec2 position);
  /// Called from the browser's key callback.
  void OnKey(const std::string& key);
  /// The page went out of sight: a press held now may never see its release.
  void CancelPress();

 private:
  std::vector<Event> queue_;
  bool fingerHeld_ = false;
  bool mouseHeld_ = false;
  int64_t fingerId_ = 0;
};

}  // namespace dw
