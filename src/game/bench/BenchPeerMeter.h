#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class UiText;
}  // namespace dw

namespace dw::game {

class BenchPeerPlayer;

/// Times the benchmark scene's frames by the wall clock: says once when the scene is running, writes
/// the HUD line every frame, and at the end of the run prints the frame-time figures.
class BenchPeerMeter : public dw::Component {
 public:
  /// The HUD line reformatted every frame.
  dw::Ref<dw::UiText> hud;
  /// The player whose counts the HUD shows.
  dw::Ref<BenchPeerPlayer> player;

  /// Fields: "hud", "player".
  static void Describe(dw::TypeBuilder<BenchPeerMeter>& type);

  /// Notes the time of the first frame.
  void OnStart() override;
  /// Times the frame just gone and writes the HUD.
  void OnFrame(float deltaTime) override;
  /// Prints the figures when the run ends.
  void OnDisable() override;

  /// Frame times measured so far, in milliseconds, in frame order.
  const std::vector<double>& FrameMilliseconds() const { return frames_; }

 private:
  // What the player did, for the closing line
  std::string Workload() const;

  using Clock = std::chrono::steady_clock;
  Clock::time_point last_;
  std::vector<double> frames_;
  int64_t frame_ = 0;
  bool reported_ = false;
};

}  // namespace dw::game
