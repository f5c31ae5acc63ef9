#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object/Asset.h"
#include "platform/base/Math.h"

namespace dw {

class AssetCache;

/// An animation state machine with its clips, read from a JSON file under `assets/animations/`.
///
/// File format (every key not listed here is refused, as is a name that does not resolve):
/// {
///   "parameters": {"Speed": 0.0, "Open": false, "Hit": "trigger"},
///   "clips": {
///     "Swing": {"length": 1.0, "tracks": {
///       "Lid":  {"position": [[0.0, [0, 0, 0]], [0.5, [0, 1, 0]]]},
///       "":     {"rotation": [[0.0, [0, 0, 0]], [1.0, [0, 90, 0]]], "scale": [[0.0, [1, 1, 1]]]}
///     }}
///   },
///   "defaultState": "Closed",
///   "states": {
///     "Closed": {},
///     "Swinging": {"clip": "Swing", "loop": true, "speed": 1.0, "speedParameter": "Speed"}
///   },
///   "transitions": [
///     {"from": "Closed", "to": "Swinging", "conditions": [{"trigger": "Hit"}]},
///     {"from": "Swinging", "to": "Closed", "exitTime": 2.0, "conditions": [{"bool": "Open", "is": false}]},
///     {"from": "any", "to": "Closed", "conditions": [{"float": "Speed", "less": 0.1}], "duration": 0.25}
///   ]
/// }
/// - parameters: a number default makes a float parameter, true/false a bool, "trigger" a trigger (unset).
/// - clips: a length in seconds (> 0) and tracks keyed by the child's path relative to the animator's
///   object ("" is the object itself). Each track keys "position", "rotation" (Euler degrees, each
///   angle interpolated on its own, so 0 to 360 is a full turn) or "scale" of the local placement:
///   a list of [time, [x, y, z]] with times rising within 0..length, blended linearly, held before the
///   first and after the last key. "alpha" keys the opacity of the object's UI image: [time, a], a in 0..1.
/// - states: "clip" (none: the state has no pose and counts time as if its clip lasted 1 s), "loop"
///   (default false), "speed" (default 1), "speedParameter" (a float parameter multiplying the speed).
///   The name "any" is reserved.
/// - transitions: checked in file order, those from "any" first; the first that holds switches state,
///   one switch per frame. Conditions all must hold: {"trigger": name} (set; the switch
///   consumes it), {"bool": name, "is": true|false}, {"float": name, "greater": x} or "less". An
///   "exitTime" (in normalized time) also waits for the state to reach it: for a looping state below
///   1 it comes round on every loop and holds on the frame the time passes it, otherwise it holds from
///   then on. A transition needs conditions or an exit time. "duration" (seconds, default 0: a cut)
///   cross-fades the pose from the state left to the state entered. A transition from "any" never re-enters the state it is already in.
class AnimatorController : public Asset {
 public:
  /// What a parameter holds.
  enum class ParameterKind { Bool, Float, Trigger };
  /// A value the game sets to steer the machine; bools and triggers hold 0 or 1.
  struct Parameter {
    std::string name;
    ParameterKind kind = ParameterKind::Float;
    float defaultValue = 0.0f;
  };
  /// The part of the local placement a track keys.
  enum class Property { Position, Rotation, Scale, Alpha };
  /// A value of a track at a time in seconds.
  struct Key {
    float time = 0.0f;
    Vec3 value{0.0f, 0.0f, 0.0f};
  };
  /// Keys of one property of one object.
  struct Track {
    std::string path;
    Property property = Property::Position;
    std::vector<Key> keys;
  };
  /// An animation: a length and its tracks.
  struct Clip {
    std::string name;
    float length = 1.0f;
    std::vector<Track> tracks;
  };
  /// A node of the machine; `clip` and `speedParameter` are indices or -1.
  struct State {
    std::string name;
    int clip = -1;
    bool loop = false;
    float speed = 1.0f;
    int speedParameter = -1;
  };
  /// How a condition compares its parameter.
  enum class Test { Trigger, IsTrue, IsFalse, Greater, Less };
  /// One condition on a parameter (by index).
  struct Condition {
    int parameter = 0;
    Test test = Test::Trigger;
    float threshold = 0.0f;
  };
  /// An edge of the machine; `from` is -1 for any state.
  struct Transition {
    int from = -1;
    int to = 0;
    std::vector<Condition> conditions;
    std::optional<float> exitTime;
    float duration = 0.0f;
  };

  /// Lets fields of type `std::shared_ptr<AnimatorController>` load controller files.
  static void InstallLoader(AssetCache& assets);
  /// Reads a controller file; throws `LoadError` naming the file and the field at fault.
  static std::shared_ptr<AnimatorController> LoadFile(const std::filesystem::path& file, const std::string& path);
  /// Reads a controller from its JSON document; `path` names it in error lines.
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& document, const std::string& path);
  /// A key's value at a time: blended between the neighbouring keys, held outside them.
  static Vec3 Sample(const std::vector<Key>& keys, float time);

  /// Parameters in name order.
  const std::vector<Parameter>& Parameters() const { return parameters_; }
  /// Clips in name order.
  const std::vector<Clip>& Clips() const { return clips_; }
  /// States in name order.
  const std::vector<State>& States() const { return states_; }
  /// Transitions in file order.
  const std::vector<Transition>& Transitions() const { return transitions_; }
  /// Index of the state the machine starts in.
  int DefaultState() const { return defaultState_; }
  /// Index of a parameter by name, or -1.
  int FindParameter(std::string_view name) const;
  /// Index of a state by name, or -1.
  int FindState(std::string_view name) const;

 private:
  std::vector<Parameter> parameters_;
  std::vector<Clip> clips_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  int defaultState_ = 0;
};

}  // namespace dw
