#pragma once
#include <cstdint>
#include <vector>

#include "platform/seams/EngineModule.h"
#include "platform/base/Math.h"
#include "platform/object/Ref.h"

namespace dw {

class Engine;
class UiButton;

/// Sends pointer presses to the user interface, headless and windowed alike: a press goes to the
/// topmost visible button under it as drawn (highest layer; of equal layers the one drawn last; its
/// rectangle scaled by the object's scale, nothing when scaled to nothing). The press is taken at once
/// (`Input::PointerConsumedByUi` tells the game so in the same frame) and the button is clicked later in
/// that frame, at the UI presses step (`DeliverUiPresses`, after all of the frame's input is in), never
/// inside the event pump. A button that an earlier click of the same frame hid or switched off gets
/// nothing. While an
/// ad covers the screen the buttons beneath get nothing and a press on the ad's close button closes
/// it (the engine is covered then: the game sees no press at all). A press on the banner's strip is the
/// banner's; presses beside it reach the game. Its late step, after the camera rig's, moves world-anchored elements to where their objects
/// show on screen (kept inside the safe area and off the HUD, edge pins at the edge; `UiElement`), so a
/// headless run hit-tests the same rectangles a window draws.
class UiPointer : public EngineModule {
 public:
  /// Hooks into the engine's input; `InstallPlatform` adds one to every run.
  explicit UiPointer(Engine& engine);

  /// The button a press at `screenPoint` would land on, or nullptr.
  UiButton* ButtonAt(Vec2 screenPoint) const;
  /// Presses that clicked a button so far.
  int64_t Clicks() const { return clicks_; }

  /// Clicks the buttons (and closes the ad) that this frame's presses took, in the order pressed.
  void DeliverUiPresses(Engine& engine) override;

  /// Moves every world-anchored element to its object's projected screen position, held inside the safe
  /// area and off the HUD; leaves out those out of the picture and places the edge pins.
  void LateFrame(Engine& engine) override;
  /// Unhooks from the input.
  void Shutdown(Engine& engine) override;

 private:
  /// Takes a press the UI wants (true) and queues what it does.
  bool Press(Vec2 screenPoint);

  /// What a taken press does once delivered: click a button, or close the ad.
  struct PendingPress {
    Ref<UiButton> button;
    bool closesAd = false;
  };

  Engine* engine_ = nullptr;
  int64_t clicks_ = 0;
  std::vector<PendingPress> pending_;
};

}  // namespace dw
