/*
 * Plays an animator controller as a state machine on the owner and its children. Each frame
 * advances the current state's time, takes at most one transition, then samples the clip and
 * writes positions, rotations, scales and image alphas. During a cross-fade a second state, the
 * one left, keeps its own time and is blended out. All parameter kinds share one float array,
 * indexed like the controller's parameter list. The calls that set parameters, and each frame,
 * first make sure that array belongs to the present controller; the read-only calls answer from
 * the controller's defaults until then.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/base/CodeLocation.h"
#include "platform/base/Log.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"

namespace dw {
namespace {

using Kind = AnimatorController::ParameterKind;

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Bool:
      return "bool";
    case Kind::Float:
      return "float";
    case Kind::Trigger:
      return "trigger";
  }
  return "?";
}

using Property = AnimatorController::Property;

// Packs every property into a Vec3 so sampling, blending and rest poses share one type. Alpha
// travels in x, and an object without an image reads as opaque.
Vec3 ReadProperty(SceneObject& target, Property property) {
  switch (property) {
    case Property::Position:
      return target.transform.LocalPosition();
    case Property::Rotation:
      return target.transform.LocalEulerAngles();
    case Property::Scale:
      return target.transform.LocalScale();
    case Property::Alpha:
      if (const UiImage* image = target.GetComponent<UiImage>()) return Vec3(image->GetColor().a, 0.0f, 0.0f);
      return Vec3(1.0f, 0.0f, 0.0f);
  }
  return Vec3(0.0f);
}

// The counterpart of ReadProperty: alpha is taken from x and clamped to 0..1, and the image's
// other colour channels are kept. Without an image an alpha track does nothing.
void WriteProperty(SceneObject& target, Property property, const Vec3& value) {
  switch (property) {
    case Property::Position:
      target.transform.SetLocalPosition(value);
      break;
    case Property::Rotation:
      target.transform.SetLocalEulerAngles(value);
      break;
    case Property::Scale:
      target.transform.SetLocalScale(value);
      break;
    case Property::Alpha:
      if (UiImage* image = target.GetComponent<UiImage>()) {
        Color color = image->GetColor();
        color.a = std::clamp(value.x, 0.0f, 1.0f);
        image->SetColor(color);
      }
      break;
  }
}

Vec3 Blend(Property property, const Vec3& from, const Vec3& to, float weight) {
  if (property != Property::Rotation) return from + (to - from) * weight;
  // Each angle the short way round: 350 to 10 degrees passes 0, not 180
  Vec3 blended(0.0f);
  for (int axis = 0; axis < 3; ++axis) {
    // From 350 to 10 the difference is -340; adding 540 gives 200, and taking off 180 leaves a
    // turn of 20, so half weight lands on 360. The 540 keeps the outer remainder positive, and the
    // turn lies from -180 up to but not including 180.
    const float turn = std::fmod(std::fmod(to[axis] - from[axis], 360.0f) + 540.0f, 360.0f) - 180.0f;
    blended[axis] = from[axis] + turn * weight;
  }
  return blended;
}

const AnimatorController::Track* FindTrack(const AnimatorController::Clip& clip, const AnimatorController::Track& like) {
  for (const auto& track : clip.tracks) {
    if (track.property == like.property && track.path == like.path) return &track;
  }
  return nullptr;
}

}  // namespace

// Restarts even when given the controller it already has, so parameters return to their defaults
// and the default state begins again.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  Restart();
}

// A trigger is stored as 1 and stays set until a transition that tests it is taken, or until it is
// reset.
void Animator::SetTrigger(std::string_view name) { SetValue(Lookup(name, Kind::Trigger), 1.0f); }

void Animator::ResetTrigger(std::string_view name) { SetValue(Lookup(name, Kind::Trigger), 0.0f); }

bool Animator::IsTriggerSet(std::string_view name) const { return Value(Lookup(name, Kind::Trigger)) != 0.0f; }

bool Animator::GetBool(std::string_view name) const { return Value(Lookup(name, Kind::Bool)) != 0.0f; }

void Animator::SetBool(std::string_view name, bool value) { SetValue(Lookup(name, Kind::Bool), value ? 1.0f : 0.0f); }

float Animator::GetFloat(std::string_view name) const { return Value(Lookup(name, Kind::Float)); }

void Animator::SetFloat(std::string_view name, float value) {
  const int parameter = Lookup(name, Kind::Float);
  SetValue(parameter, value);
  // A direct set drops the damping speed, so a later damped call starts from rest instead of
  // carrying on an old motion.
  if (parameter >= 0) velocities_[static_cast<size_t>(parameter)] = 0.0f;
}

void Animator::SetFloat(std::string_view name, float target, float dampTime, float deltaTime) {
  const int parameter = Lookup(name, Kind::Float);
  if (parameter < 0) return;
  // Must come before the reference below is taken, because a restart refills both arrays.
  EnsureRunning();
  float& velocity = velocities_[static_cast<size_t>(parameter)];
  const float current = values_[static_cast<size_t>(parameter)];
  // Jumps straight to the target; going on would divide by zero.
  if (dampTime <= 0.0f) {
    velocity = 0.0f;
    values_[static_cast<size_t>(parameter)] = target;
    return;
  }
  if (deltaTime <= 0.0f) return;
  // Critically damped spring (the usual smooth-damp approximation of its exponential), kept from overshooting
  const float omega = 2.0f / dampTime;
  const float x = omega * deltaTime;
  // With current 0, target 1, no velocity, dampTime 1 and a step of 0.5: omega is 2, x is 1, decay
  // about 0.368, pull -1, and the new value about 0.26. The velocity is kept per parameter for the
  // next call.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float pull = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * pull) * decay;
  float next = target + (change + pull) * decay;
  // True when the step went past the target, from either side; the value then stops on it and the
  // velocity is dropped.
  if ((target - current > 0.0f) == (next > target)) {
    next = target;
    velocity = 0.0f;
  }
  values_[static_cast<size_t>(parameter)] = next;
}

float Animator::GetCurrentStateNormalizedTime(int layer) const {
  if (layer != 0) {
    Misuse("Animator::GetCurrentStateNormalizedTime: animators have one layer; pass layer 0");
  }
  // Whole loops are not taken off: 2.5 means halfway through the third pass.
  return running_ == controller_.get() ? normalizedTime_ : 0.0f;
}

bool Animator::IsInState(std::string_view name) const { return controller_ && CurrentStateName() == name; }

// Before the first use it names the default state without starting the machine. During a
// cross-fade it already names the state entered.
std::string Animator::CurrentStateName() const {
  if (!controller_) return "";
  const int state = running_ == controller_.get() ? state_ : controller_->DefaultState();
  return controller_->States()[static_cast<size_t>(state)].name;
}

void Animator::OnCreate() { EnsureRunning(); }

// Only an enable that follows a disable restarts, so parameters set between creation and the first
// disable are kept, while those set on a disabled animator are lost when it is enabled again.
void Animator::OnEnable() {
  if (restartOnEnable_) Restart();
  restartOnEnable_ = false;
}

void Animator::OnDisable() { restartOnEnable_ = true; }

void Animator::OnFrame(float deltaTime) {
  EnsureRunning();
  if (!controller_) return;
  const auto& state = controller_->States()[static_cast<size_t>(state_)];
  // A state without a clip counts as one second long, so exit times still work in it.
  const float length = state.clip >= 0 ? controller_->Clips()[static_cast<size_t>(state.clip)].length : 1.0f;
  const float multiplier = state.speedParameter >= 0 ? values_[static_cast<size_t>(state.speedParameter)] : 1.0f;
  const float previousTime = normalizedTime_;
  normalizedTime_ += deltaTime * state.speed * multiplier / length;
  if (fromState_ >= 0) {
    fromTime_ += deltaTime * StateRate(fromState_);
    blendElapsed_ += deltaTime;
  }
  // Runs before the pose is written, so a state entered now shows in the same frame; a fade begins
  // at weight 0, with no jump away from the state left.
  TakeTransition(previousTime);
  ApplyPose();
  // The frame that ends the fade has written the entered state's pose whole
  if (fromState_ >= 0 && blendElapsed_ >= blendDuration_) fromState_ = -1;
}

// Passes through the state per second: speed 1 with a parameter value of 2 on a 4 second clip
// gives 0.5.
float Animator::StateRate(int stateIndex) const {
  const auto& state = controller_->States()[static_cast<size_t>(stateIndex)];
  const float length = state.clip >= 0 ? controller_->Clips()[static_cast<size_t>(state.clip)].length : 1.0f;
  const float multiplier = state.speedParameter >= 0 ? values_[static_cast<size_t>(state.speedParameter)] : 1.0f;
  return state.speed * multiplier / length;
}

// Returns -1 for a missing controller, an unknown name or the wrong kind, which callers treat as
// zero or as nothing to set.
int Animator::Lookup(std::string_view name, Kind kind) const {
  std::string problem;
  int index = -1;
  if (!controller_) {
    problem = "has no controller; parameter '" + std::string(name) + "' ignored";
  } else {
    index = controller_->FindParameter(name);
    if (index < 0) {
      problem = "has no parameter '" + std::string(name) + "' in '" + controller_->Path() + "'";
    } else if (const Kind actual = controller_->Parameters()[static_cast<size_t>(index)].kind; actual != kind) {
      problem = "parameter '" + std::string(name) + "' of '" + controller_->Path() + "' is a " + KindName(actual) +
                ", not a " + KindName(kind);
      index = -1;
    }
  }
  // One error line per name, kept across restarts, so a call repeated each frame does not flood
  // the log.
  if (index < 0 && reported_.insert(std::string(name)).second) {
    Log::Error("Animator on '" + Owner().Path() + "' " + problem);
  }
  return index;
}

float Animator::Value(int parameter) const {
  if (parameter < 0) return 0.0f;
  // Before its first use the machine has not copied the defaults yet
  if (running_ != controller_.get()) return controller_->Parameters()[static_cast<size_t>(parameter)].defaultValue;
  return values_[static_cast<size_t>(parameter)];
}

void Animator::SetValue(int parameter, float value) {
  if (parameter < 0) return;
  // Starting the machine copies in the defaults, so it has to happen before the write or the new
  // value would be lost.
  EnsureRunning();
  values_[static_cast<size_t>(parameter)] = value;
}

void Animator::EnsureRunning() {
  if (running_ != controller_.get()) Restart();
}

// Records the controller even when it is null, so EnsureRunning does not restart again and again.
void Animator::Restart() {
  running_ = controller_.get();
  values_.clear();
  velocities_.clear();
  // Forgetting the bound objects also forgets their rest poses, which are read anew when each path
  // is next bound.
  bound_.clear();
  reportedPaths_.clear();
  normalizedTime_ = 0.0f;
  state_ = -1;
  fromState_ = -1;
  if (!controller_) return;
  for (const auto& parameter : controller_->Parameters()) values_.push_back(parameter.defaultValue);
  velocities_.assign(values_.size(), 0.0f);
  state_ = controller_->DefaultState();
}

// The exit time and all conditions must hold together; a transition with neither holds at once.
// Triggers are only read here, so one that fails on another condition keeps its trigger.
bool Animator::Holds(const AnimatorController::Transition& transition, float previousTime) const {
  if (transition.exitTime) {
    // With exit 0.9 in a loop, going from 1.85 to 1.95 changes the floor from 0 to 1 and counts;
    // going from 1.95 to 2.1 leaves it at 1 and does not.
    const float exit = *transition.exitTime;
    const bool loops = controller_->States()[static_cast<size_t>(state_)].loop;
    // Below 1 in a loop the exit point comes round each loop: only the frame that passes it counts
    const bool reached = loops && exit < 1.0f ? std::floor(normalizedTime_ - exit) != std::floor(previousTime - exit)
                                              : normalizedTime_ >= exit;
    if (!reached) return false;
  }
  for (const auto& condition : transition.conditions) {
    const float value = values_[static_cast<size_t>(condition.parameter)];
    bool holds = false;
    switch (condition.test) {
      case AnimatorController::Test::Trigger:
      case AnimatorController::Test::IsTrue:
        holds = value != 0.0f;
        break;
      case AnimatorController::Test::IsFalse:
        holds = value == 0.0f;
        break;
      case AnimatorController::Test::Greater:
        holds = value > condition.threshold;
        break;
      case AnimatorController::Test::Less:
        holds = value < condition.threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

bool Animator::TakeTransition(float previousTime) {
  // Transitions from any state come first, then the current state's, each in file order
  for (const bool fromAny : {true, false}) {
    for (const auto& transition : controller_->Transitions()) {
      if (fromAny != (transition.from < 0)) continue;
      // A transition from any state into the current one is skipped, or it would restart the state
      // for as long as its conditions held.
      if (fromAny ? transition.to == state_ : transition.from != state_) continue;
      if (!Holds(transition, previousTime)) continue;
      for (const auto& condition : transition.conditions) {
        if (condition.test == AnimatorController::Test::Trigger) values_[static_cast<size_t>(condition.parameter)] = 0.0f;
      }
      // The state left keeps playing under the one entered until the cross-fade is over
      if (transition.duration > 0.0f && controller_->States()[static_cast<size_t>(state_)].clip >= 0) {
        // Only a state with a clip is ever stored here, which ApplyPose relies on when it looks up
        // the clip to fade from. A fade already under way is replaced, as just two states blend at
        // a time.
        fromState_ = state_;
        fromTime_ = normalizedTime_;
        blendElapsed_ = 0.0f;
        blendDuration_ = transition.duration;
      } else {
        fromState_ = -1;
      }
      state_ = transition.to;
      normalizedTime_ = 0.0f;
      return true;
    }
  }
  return false;
}

// The state must have a clip. A looping state at 2.25 on a 4 second clip gives 1 second; one that
// does not loop holds its last pose past 1.
float Animator::ClipTime(int stateIndex, float normalizedTime) const {
  const auto& state = controller_->States()[static_cast<size_t>(stateIndex)];
  const auto& clip = controller_->Clips()[static_cast<size_t>(state.clip)];
  const float cycle = state.loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0f, 1.0f);
  return cycle * clip.length;
}

// The property's enum value is the index into the rest pose. Bind the path first, as an unbound
// one gives zero.
Vec3 Animator::Rest(const AnimatorController::Track& track) const {
  const auto found = bound_.find(track.path);
  return found != bound_.end() ? found->second.rest[static_cast<size_t>(track.property)] : Vec3(0.0f);
}

void Animator::ApplyPose() {
  const auto& state = controller_->States()[static_cast<size_t>(state_)];
  const bool blending = fromState_ >= 0 && blendDuration_ > 0.0f;
  const float weight = blending ? std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f) : 1.0f;
  const AnimatorController::Clip* from =
      blending ? &controller_->Clips()[static_cast<size_t>(controller_->States()[static_cast<size_t>(fromState_)].clip)]
               : nullptr;
  const float fromTime = blending ? ClipTime(fromState_, fromTime_) : 0.0f;
  const AnimatorController::Clip* to =
      state.clip >= 0 ? &controller_->Clips()[static_cast<size_t>(state.clip)] : nullptr;
  const float toTime = to != nullptr ? ClipTime(state_, normalizedTime_) : 0.0f;
  if (to != nullptr) {
    for (const auto& track : to->tracks) {
      SceneObject* target = Bind(track.path);
      if (target == nullptr) continue;
      Vec3 value = AnimatorController::Sample(track.keys, toTime);
      if (blending) {
        const AnimatorController::Track* old = FindTrack(*from, track);
        // A property the old state did not move fades in from its rest value.
        const Vec3 start = old != nullptr ? AnimatorController::Sample(old->keys, fromTime) : Rest(track);
        value = Blend(track.property, start, value, weight);
      }
      WriteProperty(*target, track.property, value);
    }
  }
  if (!blending) return;
  // What only the state left moves eases back to where the object rests
  for (const auto& track : from->tracks) {
    // Tracks that both clips have were blended above; writing them again would pull them towards
    // rest.
    if (to != nullptr && FindTrack(*to, track) != nullptr) continue;
    SceneObject* target = Bind(track.path);
    if (target == nullptr) continue;
    WriteProperty(*target, track.property,
                  Blend(track.property, AnimatorController::Sample(track.keys, fromTime), Rest(track), weight));
  }
}

// Callers bind before they write, so the rest pose is read from an untouched object. When the
// object is gone and another turns up at the path, the rest pose is taken from the new one.
SceneObject* Animator::Bind(const std::string& path) {
  BoundObject& bound = bound_[path];
  if (SceneObject* object = bound.object.Get()) return object;
  // Children may come and go (copies, destroys): look again while the path is empty
  SceneObject* found = Owner().Find(path);
  bound.object = Ref<SceneObject>(found);
  // What the object looked like before this machine first moved it: where a pose without the track returns to
  if (found != nullptr) {
    for (const Property property : {Property::Position, Property::Rotation, Property::Scale, Property::Alpha}) {
      bound.rest[static_cast<size_t>(property)] = ReadProperty(*found, property);
    }
  }
  if (found == nullptr && reportedPaths_.insert(path).second) {
    Log::Error("Animator on '" + Owner().Path() + "': no child at '" + path + "' for '" + controller_->Path() + "'");
  }
  return found;
}

}  // namespace dw
