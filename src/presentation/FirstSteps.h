#pragma once
#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class UiImage;
}  // namespace dw

namespace dw::game {

/// The first-steps hint: on a game that has not begun (first island, nothing of its chain done), a hand
/// drags to and fro where the stick would be until the player first walks; after that it stays away.
class FirstSteps : public dw::Component {
 public:
  /// The hand picture, moved along the drag.
  dw::Ref<dw::UiImage> hand;
  /// How far the hand drags either way, in pixels.
  float travel = 90.0f;
  /// Seconds of one drag there and back.
  float period = 1.6f;
  /// How far the character must walk to count as moved, in metres.
  float moveDistance = 0.5f;

  /// Fields a scene sets: "hand", "travel", "period", "moveDistance".
  static void Describe(dw::TypeBuilder<FirstSteps>& type);

  /// Hidden until an island is ready.
  void OnStart() override;
  /// Shows the hand while the game has not begun and the player has not walked yet, and moves it.
  void OnFrame(float deltaTime) override;

  /// Whether the hand is shown.
  bool Showing() const { return showing_; }

 private:
  enum class Stage { Waiting, Hinting, Done };
  Stage stage_ = Stage::Waiting;
  bool showing_ = false;
  dw::Vec3 start_{0.0f};
  dw::Vec2 home_{0.0f};
  float time_ = 0.0f;
};

}  // namespace dw::game
