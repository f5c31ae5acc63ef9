#pragma once
// A player made of code: steers the character with the same pointer presses a finger would make,
// watching the game to decide where to go next, and writes every press it made as an input script.
// Played back with --input, the script repeats the run exactly, because headless runs are deterministic.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/seams/EngineModule.h"
#include "platform/base/Math.h"
#include "platform/input/ScriptedInput.h"

namespace dw {
class Engine;
}  // namespace dw

namespace dw::game {

/// One thing the bot does; `run` is called at the start of every frame until it returns true.
struct BotStep {
  std::string label;
  std::function<bool(class PlayBot&)> run;
  /// Frames the step may take before the bot gives up (the plan is then broken).
  int64_t maxFrames = 60 * 120;
};

/// Plays a list of steps through pointer input and records that input.
class PlayBot : public dw::EngineModule {
 public:
  /// A bot for `plan`; without `keepRecord` it keeps no record of its input, so a long run holds no more memory.
  explicit PlayBot(std::vector<BotStep> plan, bool keepRecord = true) : plan_(std::move(plan)), keepRecord_(keepRecord) {}

  /// Runs the current step; moves on when it is done.
  void BeginFrame(dw::Engine& engine) override;

  /// The engine being played (valid inside steps).
  dw::Engine& GetEngine() const { return *engine_; }
  /// True once every step is done.
  bool Finished() const { return next_ >= plan_.size(); }
  /// True when a step ran out of frames.
  bool Failed() const { return failed_; }
  /// The step that is running, or the one that failed.
  const std::string& CurrentLabel() const;
  /// Every pointer event made so far (none when the bot keeps no record).
  const std::vector<dw::ScriptedInput::Event>& Recorded() const { return recorded_; }
  /// Writes the recorded events as a JSON-lines input script.
  void WriteScript(const std::filesystem::path& file) const;

  /// Pushes the character towards a point on the ground; true when it is within `radius`. When a shore
  /// wall stands in the straight way, it walks through the island's "Path" points (bridge ends, corners).
  bool Steer(const dw::Vec3& target, float radius);
  /// Lifts the finger if it is down.
  void Release();
  /// Frames spent in the current step.
  int64_t StepFrames() const;

  /// The player's position.
  dw::Vec3 PlayerPosition() const;
  /// Whether the player can walk to `target`: straight, or over the path points round the shore walls
  /// (an islet whose bridges are not built is out of reach). Answers are kept for a second.
  bool Reachable(const dw::Vec3& target);

 private:
  void Record(dw::ScriptedInput::Event::Kind kind, dw::Vec2 position);
  /// Where to head for now on the way to `target`: the target itself, or the first path point of the
  /// shortest way round the walls.
  dw::Vec3 NextWaypoint(const dw::Vec3& target);
  /// The shortest way from `here` to `target` over the path points; false when there is none, with
  /// `first` then the nearest open path point to back off to (or `target` when there is none).
  bool Route(const dw::Vec3& here, const dw::Vec3& target, dw::Vec3& first) const;
  /// True when no shore wall stands between two points.
  bool Clear(const dw::Vec3& from, const dw::Vec3& to) const;
  /// True when nothing solid at all (machines, trees, walls) stands between two points, leaving out
  /// whatever stands at `goal`.
  bool Open(const dw::Vec3& from, const dw::Vec3& to, const dw::Vec3& goal) const;

  std::vector<BotStep> plan_;
  size_t next_ = 0;
  int64_t stepStart_ = 0;
  bool failed_ = false;
  dw::Engine* engine_ = nullptr;
  bool pressed_ = false;
  dw::Vec2 pointer_{0.0f, 0.0f};
  bool keepRecord_ = true;
  std::vector<dw::ScriptedInput::Event> recorded_;
  dw::Vec3 routeTarget_{0.0f};
  dw::Vec3 routeNext_{0.0f};
  int64_t routeFrame_ = -1000;
  dw::Vec3 steerTarget_{0.0f};
  double steerTime_ = -1000.0;
  /// Where the character stood, and since when, while the finger is down.
  dw::Vec3 stillAt_{0.0f};
  double stillSince_ = 0.0;
  /// The frame the finger last steered, and where the character stood then.
  int64_t lastSteerFrame_ = -1000;
  dw::Vec3 lastSteerAt_{0.0f};
  std::vector<std::pair<dw::Vec3, bool>> reachable_;
  int64_t reachableFrame_ = -1000;
  int adFrames_ = 0;
};

}  // namespace dw::game
