#pragma once
// A HUD number that changes gives a short punch: it jumps bigger and settles back, so a player sees
// the count move out of the corner of their eye.
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class UiText;
}  // namespace dw

namespace dw::game {

/// Scales its object up and back whenever the text on the same object changes.
class UiPunch : public dw::Component {
 public:
  /// How much bigger the text grows at the top of a punch.
  float punchSize = 0.45f;
  /// Seconds a punch lasts.
  float punchTime = 0.25f;

  /// Fields a scene sets: "punchSize", "punchTime".
  static void Describe(dw::TypeBuilder<UiPunch>& type);

  /// Finds the text and notes what it shows.
  void OnStart() override;
  /// Starts a punch when the text changed and plays it.
  void OnFrame(float deltaTime) override;

  /// Whether a punch is playing.
  bool Punching() const { return time_ >= 0.0f; }

 private:
  dw::Ref<dw::UiText> text_;
  std::string shown_;
  float time_ = -1.0f;
};

}  // namespace dw::game
