/*
 * Builds an animator controller from a JSON document, checking it piece by piece, and samples its
 * key lists at a given time. LoadFile reads the file and hands the JSON to FromJson, which passes
 * each section to a reader in the unnamed namespace and stores the result in the new controller.
 * The readers share one LoadContext: nested FieldScope objects keep track of the field being read,
 * so that Fail can report where the data is wrong. Names of clips, parameters and states are
 * turned into indexes during loading, so the order of those vectors must not change afterwards.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "platform/object/AssetCache.h"
#include "platform/base/JsonFile.h"
#include "platform/object/JsonNumber.h"
#include "platform/object/LoadContext.h"

namespace dw {
namespace {

using Json = nlohmann::json;
using Controller = AnimatorController;

// Compares each key of the object exactly, case included, with the accepted ones, so a misspelt
// "lenght" is reported instead of being skipped. Callers make sure first that the value is an
// object.
void RefuseUnknownKeys(const Json& object, std::initializer_list<std::string_view> known, LoadContext& context) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
      // The dot is left out at the top level, where no field has been entered yet: an unknown
      // "foo" is reported as "foo" there, but as "states.idle.foo" inside a state.
      FieldScope scope(context, (context.field.empty() ? "" : ".") + it.key());
      context.Fail("unknown key");
    }
  }
}

// Returns the reference it was given, so a caller can check and bind in one expression; the result
// lives only as long as the value passed in. Like the other readers, it carries on after Fail as
// if the check had passed, so this code relies on Fail not returning.
const Json& RequireObject(const Json& value, LoadContext& context, const char* what) {
  if (!value.is_object()) context.Fail(std::string("expected ") + what);
  return value;
}

float ReadNumber(const Json& value, LoadContext& context) { return ReadJsonNumber<float>(value, context); }

// Reads the parameters in the iteration order of the JSON object, which nlohmann::json sorts by
// key. A parameter's index therefore follows its name and not its place in the file.
std::vector<Controller::Parameter> ReadParameters(const Json& list, LoadContext& context) {
  std::vector<Controller::Parameter> parameters;
  RequireObject(list, context, "{\"name\": default} with a number, true/false or \"trigger\"");
  for (auto it = list.begin(); it != list.end(); ++it) {
    FieldScope scope(context, "." + it.key());
    Controller::Parameter parameter;
    parameter.name = it.key();
    if (parameter.name.empty()) context.Fail("parameter names must not be empty");
    const Json& value = it.value();
    if (value.is_boolean()) {
      parameter.kind = Controller::ParameterKind::Bool;
      // Bools share the float field with the number parameters, as 1 for true and 0 for false.
      parameter.defaultValue = value.get<bool>() ? 1.0f : 0.0f;
    } else if (value.is_number()) {
      parameter.kind = Controller::ParameterKind::Float;
      // The kind comes from the JSON type alone, so a whole number such as 3 also makes a float
      // parameter.
      parameter.defaultValue = ReadNumber(value, context);
    } else if (value == "trigger") {
      parameter.kind = Controller::ParameterKind::Trigger;
    } else {
      context.Fail("expected a number (float), true/false (bool) or \"trigger\"");
    }
    parameters.push_back(parameter);
  }
  return parameters;
}

// Reads the keys of one track, refusing an empty list. With `scalar` set, each key holds one
// number, kept in the x component; otherwise it holds three. `length` is the clip length that
// bounds the key times.
std::vector<Controller::Key> ReadKeys(const Json& list, float length, bool scalar, LoadContext& context) {
  if (!list.is_array() || list.empty()) {
    context.Fail(scalar ? "expected a list of [time, value] keys" : "expected a list of [time, [x, y, z]] keys");
  }
  std::vector<Controller::Key> keys;
  for (size_t i = 0; i < list.size(); ++i) {
    FieldScope scope(context, i);
    const Json& entry = list[i];
    Controller::Key key;
    if (scalar) {
      if (!entry.is_array() || entry.size() != 2) context.Fail("expected [time, value]");
      key.value.x = ReadNumber(entry[1], context);
    } else {
      if (!entry.is_array() || entry.size() != 2 || !entry[1].is_array() || entry[1].size() != 3) {
        context.Fail("expected [time, [x, y, z]]");
      }
      for (int axis = 0; axis < 3; ++axis) key.value[axis] = ReadNumber(entry[1][static_cast<size_t>(axis)], context);
    }
    key.time = ReadNumber(entry[0], context);
    // Both ends are allowed: in a clip of length 2, keys at 0 and at 2 pass and one at 2.1 fails.
    if (key.time < 0.0f || key.time > length) context.Fail("key times must lie within 0 and the clip length");
    // Times must rise strictly. Sample searches the keys as a sorted list and divides by the gap
    // between two neighbours, so times 0, 0.5, 0.5 would break it with a gap of 0.
    if (!keys.empty() && key.time <= keys.back().time) context.Fail("key times must rise");
    keys.push_back(key);
  }
  return keys;
}

// Reads the clips, flattening the nested path and property objects into one track per pair. A
// child with both "position" and "alpha" yields two tracks with the same path.
std::vector<Controller::Clip> ReadClips(const Json& list, LoadContext& context) {
  std::vector<Controller::Clip> clips;
  RequireObject(list, context, "{\"name\": {\"length\": ..., \"tracks\": {...}}}");
  for (auto it = list.begin(); it != list.end(); ++it) {
    FieldScope clipScope(context, "." + it.key());
    const Json& entry = RequireObject(it.value(), context, "{\"length\": ..., \"tracks\": {...}}");
    RefuseUnknownKeys(entry, {"length", "tracks"}, context);
    Controller::Clip clip;
    clip.name = it.key();
    {
      // The inner block ends this scope before ".tracks" is entered, so the two fields are
      // reported side by side and not one inside the other. The length has to be read first
      // because the key times are checked against it.
      FieldScope scope(context, ".length");
      if (!entry.contains("length")) context.Fail("a clip needs a length in seconds");
      clip.length = ReadNumber(entry["length"], context);
      if (clip.length <= 0.0f) context.Fail("the length must be greater than 0 seconds");
    }
    FieldScope tracksScope(context, ".tracks");
    // A clip without tracks is accepted and gets an empty object. `value` returns a copy, which
    // this local keeps alive for the references taken in the loop below.
    const Json tracks = entry.value("tracks", Json::object());
    RequireObject(tracks, context, "{\"child/path\": {\"position\": [[time, [x, y, z]], ...]}}");
    for (auto track = tracks.begin(); track != tracks.end(); ++track) {
      FieldScope pathScope(context, "." + track.key());
      const Json& properties =
          RequireObject(track.value(), context, "{\"position\"|\"rotation\"|\"scale\"|\"alpha\": [...]}");
      RefuseUnknownKeys(properties, {"position", "rotation", "scale", "alpha"}, context);
      for (auto property = properties.begin(); property != properties.end(); ++property) {
        FieldScope propertyScope(context, "." + property.key());
        Controller::Track read;
        read.path = track.key();
        // The last branch stands for "alpha" without testing for it, which holds only because
        // other keys were refused above. A new property needs both the list of known keys and this
        // chain extended.
        read.property = property.key() == "position"   ? Controller::Property::Position
                        : property.key() == "rotation" ? Controller::Property::Rotation
                        : property.key() == "scale"    ? Controller::Property::Scale
                                                       : Controller::Property::Alpha;
        read.keys = ReadKeys(property.value(), clip.length, read.property == Controller::Property::Alpha, context);
        clip.tracks.push_back(std::move(read));
      }
    }
    clips.push_back(std::move(clip));
  }
  return clips;
}

// Needs the controller's parameters to be filled in already, since a speed parameter is looked up
// there. Clip names are resolved against `clips`, and a state may leave its clip out.
std::vector<Controller::State> ReadStates(const Json& list, const Controller& controller,
                                          const std::vector<Controller::Clip>& clips, LoadContext& context) {
  std::vector<Controller::State> states;
  RequireObject(list, context, "{\"name\": {\"clip\": ..., \"loop\": ...}}");
  if (list.empty()) context.Fail("a controller needs at least one state");
  for (auto it = list.begin(); it != list.end(); ++it) {
    FieldScope stateScope(context, "." + it.key());
    // "any" is reserved because a transition uses it as its "from" to mean every state; a state
    // with that name could not be told apart from it.
    if (it.key().empty() || it.key() == "any") context.Fail("state names must not be empty or \"any\"");
    const Json& entry = RequireObject(it.value(), context, "{\"clip\": ..., \"loop\": ..., \"speed\": ...}");
    RefuseUnknownKeys(entry, {"clip", "loop", "speed", "speedParameter"}, context);
    Controller::State state;
    state.name = it.key();
    if (entry.contains("clip")) {
      FieldScope scope(context, ".clip");
      if (!entry["clip"].is_string()) context.Fail("expected a clip name");
      const std::string name = entry["clip"].get<std::string>();
      auto clip = std::find_if(clips.begin(), clips.end(), [&](const Controller::Clip& c) { return c.name == name; });
      if (clip == clips.end()) context.Fail("unknown clip '" + name + "'");
      // The clip is stored as its position in the list, so the third clip becomes index 2.
      state.clip = static_cast<int>(clip - clips.begin());
    }
    if (entry.contains("loop")) {
      FieldScope scope(context, ".loop");
      if (!entry["loop"].is_boolean()) context.Fail("expected true or false");
      state.loop = entry["loop"].get<bool>();
    }
    if (entry.contains("speed")) {
      FieldScope scope(context, ".speed");
      // The speed has no range check here: zero and negative numbers are accepted.
      state.speed = ReadNumber(entry["speed"], context);
    }
    if (entry.contains("speedParameter")) {
      FieldScope scope(context, ".speedParameter");
      const Json& name = entry["speedParameter"];
      state.speedParameter = name.is_string() ? controller.FindParameter(name.get<std::string>()) : -1;
      // A value that is not a string and an unknown name both arrive here as -1. The sign is
      // tested first so that -1 is never used as an index.
      if (state.speedParameter < 0 ||
          controller.Parameters()[static_cast<size_t>(state.speedParameter)].kind != Controller::ParameterKind::Float) {
        context.Fail("expected the name of a float parameter");
      }
    }
    states.push_back(state);
  }
  return states;
}

// Reads one condition, whose kind is given by the key it contains. The first match decides, and
// the other kinds' keys are then refused as unknown: {"trigger": "a", "bool": "b"} fails on
// "bool".
Controller::Condition ReadCondition(const Json& entry, const Controller& controller, LoadContext& context) {
  if (!entry.is_object()) context.Fail("expected {\"trigger\": name}, {\"bool\": name, \"is\": ...} or {\"float\": ...}");
  Controller::Condition condition;
  Controller::ParameterKind kind = Controller::ParameterKind::Trigger;
  const char* kindKey = "trigger";
  if (entry.contains("trigger")) {
    RefuseUnknownKeys(entry, {"trigger"}, context);
  } else if (entry.contains("bool")) {
    RefuseUnknownKeys(entry, {"bool", "is"}, context);
    kind = Controller::ParameterKind::Bool;
    kindKey = "bool";
    FieldScope scope(context, ".is");
    // "is" has to be written out even when the condition waits for true.
    if (!entry.contains("is") || !entry["is"].is_boolean()) context.Fail("expected \"is\": true or false");
    condition.test = entry["is"].get<bool>() ? Controller::Test::IsTrue : Controller::Test::IsFalse;
  } else if (entry.contains("float")) {
    RefuseUnknownKeys(entry, {"float", "greater", "less"}, context);
    kind = Controller::ParameterKind::Float;
    kindKey = "float";
    // The two results are equal when both keys are present or both are missing, so exactly one
    // comparison gets through. A range such as 1 to 5 takes two conditions, one "greater" and one
    // "less".
    if (entry.contains("greater") == entry.contains("less")) context.Fail("a float condition needs \"greater\" or \"less\"");
    const char* comparison = entry.contains("greater") ? "greater" : "less";
    FieldScope scope(context, std::string(".") + comparison);
    condition.test = entry.contains("greater") ? Controller::Test::Greater : Controller::Test::Less;
    condition.threshold = ReadNumber(entry[comparison], context);
  } else {
    context.Fail("expected {\"trigger\": name}, {\"bool\": name, \"is\": ...} or {\"float\": name, \"greater\": ...}");
  }
  FieldScope scope(context, std::string(".") + kindKey);
  const Json& name = entry[kindKey];
  condition.parameter = name.is_string() ? controller.FindParameter(name.get<std::string>()) : -1;
  if (condition.parameter < 0) context.Fail("unknown parameter " + name.dump());
  // The parameter must have the kind the condition was written for, so {"bool": "speed", "is":
  // true} is refused when "speed" was declared with a number.
  if (controller.Parameters()[static_cast<size_t>(condition.parameter)].kind != kind) {
    context.Fail("parameter " + name.dump() + " is not a " + kindKey + " parameter");
  }
  return condition;
}

// Keeps the transitions in the order of the file, as they come from a list. The controller's
// parameters and states must be in place, because both are looked up by name.
std::vector<Controller::Transition> ReadTransitions(const Json& list, const Controller& controller,
                                                    LoadContext& context) {
  if (!list.is_array()) context.Fail("expected a list of transitions");
  std::vector<Controller::Transition> transitions;
  for (size_t i = 0; i < list.size(); ++i) {
    FieldScope transitionScope(context, i);
    const Json& entry = RequireObject(list[i], context, "{\"from\": ..., \"to\": ..., \"conditions\": [...]}");
    RefuseUnknownKeys(entry, {"from", "to", "conditions", "exitTime", "duration"}, context);
    Controller::Transition transition;
    // Resolves one end of the transition to a state index. -1 stands for any state and is accepted
    // only for "from", as a transition has to lead to one definite state.
    auto state = [&](const char* key, bool allowAny) {
      FieldScope scope(context, std::string(".") + key);
      if (!entry.contains(key) || !entry[key].is_string()) context.Fail("expected a state name");
      const std::string name = entry[key].get<std::string>();
      if (allowAny && name == "any") return -1;
      const int index = controller.FindState(name);
      if (index < 0) context.Fail("unknown state '" + name + "'");
      return index;
    };
    transition.from = state("from", true);
    transition.to = state("to", false);
    if (entry.contains("conditions")) {
      FieldScope scope(context, ".conditions");
      const Json& conditions = entry["conditions"];
      if (!conditions.is_array()) context.Fail("expected a list of conditions");
      for (size_t c = 0; c < conditions.size(); ++c) {
        FieldScope conditionScope(context, c);
        transition.conditions.push_back(ReadCondition(conditions[c], controller, context));
      }
    }
    if (entry.contains("exitTime")) {
      FieldScope scope(context, ".exitTime");
      transition.exitTime = ReadNumber(entry["exitTime"], context);
      if (*transition.exitTime < 0.0f) context.Fail("the exit time must not be negative");
    }
    if (entry.contains("duration")) {
      FieldScope scope(context, ".duration");
      transition.duration = ReadNumber(entry["duration"], context);
      if (transition.duration < 0.0f) context.Fail("the duration must not be negative");
    }
    // Without either, nothing would hold the transition back. An empty "conditions" list counts as
    // none, while an exit time of 0 is enough, since its presence is tested and not its value.
    if (transition.conditions.empty() && !transition.exitTime) {
      context.Fail("a transition needs conditions or an exit time");
    }
    transitions.push_back(std::move(transition));
  }
  return transitions;
}

}  // namespace

// Registers LoadFile for this asset type. The lambda captures nothing, so the cache may keep it
// without depending on any object's lifetime.
void AnimatorController::InstallLoader(AssetCache& assets) {
  assets.SetLoader(typeid(AnimatorController), [](const std::filesystem::path& file, const std::string& path) {
    return std::shared_ptr<Asset>(LoadFile(file, path));
  });
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::filesystem::path& file,
                                                                 const std::string& path) {
  return FromJson(ReadJsonFile(file, path, kAnimationFiles), path);
}

// Builds the controller section by section and returns it only after the last one has been read.
// `path` serves as the file name for error reports; nothing is opened here.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& document,
                                                                 const std::string& path) {
  LoadContext context;
  context.file = path;
  RequireObject(document, context, "an animator controller {\"states\": {...}, \"defaultState\": ...}");
  RefuseUnknownKeys(document, {"parameters", "clips", "defaultState", "states", "transitions"}, context);
  auto controller = std::make_shared<AnimatorController>();
  // Names resolve in this order: parameters and clips first, then the states naming them, then transitions
  if (document.contains("parameters")) {
    FieldScope scope(context, "parameters");
    controller->parameters_ = ReadParameters(document["parameters"], context);
  }
  if (document.contains("clips")) {
    FieldScope scope(context, "clips");
    controller->clips_ = ReadClips(document["clips"], context);
  }
  {
    FieldScope scope(context, "states");
    if (!document.contains("states")) context.Fail("a controller needs states");
    controller->states_ = ReadStates(document["states"], *controller, controller->clips_, context);
  }
  {
    FieldScope scope(context, "defaultState");
    // A missing key gives a null value, which the string check below refuses, so an absent and a
    // mistyped default state get the same message.
    const Json& name = document.value("defaultState", Json());
    if (!name.is_string()) context.Fail("expected the name of the state to start in");
    controller->defaultState_ = controller->FindState(name.get<std::string>());
    if (controller->defaultState_ < 0) context.Fail("unknown state '" + name.get<std::string>() + "'");
  }
  if (document.contains("transitions")) {
    FieldScope scope(context, "transitions");
    controller->transitions_ = ReadTransitions(document["transitions"], *controller, context);
  }
  return controller;
}

// Interpolates linearly between the two keys around `time` and holds the first or last value
// outside them; an empty list gives zero. Each component is blended as a plain number, so a
// rotation keyed from 350 to 10 passes through 180 halfway and not through 0.
Vec3 AnimatorController::Sample(const std::vector<Key>& keys, float time) {
  if (keys.empty()) return Vec3(0.0f);
  // Written so that a time that is not a number lands on the first key, never past the last
  if (!(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The guards above leave only times strictly between the first and last key, so `after` is
  // neither the beginning nor the end and `after - 1` is valid. A time exactly on a key picks that
  // key as `a`, with a blend of 0.
  auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
  const Key& b = *after;
  const Key& a = *(after - 1);
  // With keys at 0 and 2 holding 0 and 10, time 0.5 gives a blend of 0.25 and a value of 2.5.
  const float blend = (time - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * blend;
}

// Searches by exact name and returns -1 when there is no match. The index is what states and
// conditions store, so callers must check the sign before using it.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Works on the states stored so far, so during loading it finds nothing until the "states" section
// has been assigned. "any" and the empty name give -1, as ReadStates refuses both.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace dw
