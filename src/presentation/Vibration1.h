#pragma once
#include <cstdint>
#include <vector>

namespace dw {
class AndroidObject;
class Engine;
}  // namespace dw

namespace dw::game {

/// Haptic feedback through the phone's vibrator service, reached over the bridge to Android objects.
/// The vibrator is fetched once per run and shared by every instance; inside the editor the first
/// instance of a run also sets off the host's generic device vibration once.
class Vibration1 {
 public:
  /// Fetches the vibrator of `engine`'s run the first time any instance is made for it.
  explicit Vibration1(dw::Engine& engine);

  /// The vibrator system service of the running activity, shared by all instances.
  static dw::AndroidObject Vibrator;

  /// Vibrates for `milliseconds`, unless the player turned vibration off in the settings.
  void Vibrate(int64_t milliseconds);
  /// Vibrates in a pattern of alternating off and on durations; `repeat` is the index to loop from, -1 for none
  /// (unless the player turned vibration off).
  void Vibrate(const std::vector<int64_t>& pattern, int repeat);

 private:
  dw::Engine* engine_ = nullptr;
};

}  // namespace dw::game
