#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/object/SceneObject.h"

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

}  // namespace

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  Restart();
}

void Animator::SetTrigger(std::string_view name) { SetValue(Lookup(name, Kind::Trigger), 1.0f); }

void Animator::ResetTrigger(std::string_view name) { SetValue(Lookup(name, Kind::Trigger), 0.0f); }

bool Animator::IsTriggerSet(std::string_view name) const { return Value(Lookup(name, Kind::Trigger)) != 0.0f; }

bool Animator::GetBool(std::string_view name) const { return Value(Lookup(name, Kind::Bool)) != 0.0f; }

void Animator::SetBool(std::string_view name, bool value) { SetValue(Lookup(name, Kind::Bool), value ? 1.0f : 0.0f); }

float Animator::GetFloat(std::string_view name) const { return Value(Lookup(name, Kind::Float)); }

void Animator::SetFloat(std::string_view name, float value) {
  const int parameter = Lookup(name, Kind::Float);
  SetValue(parameter, value);
  if (parameter >= 0) velocities_[static_cast<size_t>(parameter)] = 0.0f;
}

void Animator::SetFloat(std::string_view name, float target, float dampTime, float deltaTime) {
  const int parameter = Lookup(name, Kind::Float);
  if (parameter < 0) return;
  EnsureRunning();
  float& velocity = velocities_[static_cast<size_t>(parameter)];
  const float current = values_[static_cast<size_t>(parameter)];
  if (dampTime <= 0.0f) {
    velocity = 0.0f;
    values_[static_cast<size_t>(parameter)] = target;
    return;
  }
  if (deltaTime <= 0.0f) return;
  // Critically damped spring (the usual smooth-damp approximation of its exponential), kept from overshooting
  const float omega = 2.0f / dampTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float pull = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * pull) * decay;
  float next = target + (change + pull) * decay;
  if ((target - current > 0.0f) == (next > target)) {
    next = target;
    velocity = 0.0f;
  }
  values_[static_cast<size_t>(parameter)] = next;
}

float Animator::GetCurrentStateNormalizedTime(int layer) const {
  if (layer != 0) {
    throw std::logic_error("Animator::GetCurrentStateNormalizedTime: animators have one layer; pass layer 0");
  }
  return running_ == controller_.get() ? normalizedTime_ : 0.0f;
}

bool Animator::IsInState(std::string_view name) const { return controller_ && CurrentStateName() == name; }

std::string Animator::CurrentStateName() const {
  if (!controller_) return "";
  const int state = running_ == controller_.get() ? state_ : controller_->DefaultState();
  return controller_->States()[static_cast<size_t>(state)].name;
}

void Animator::OnCreate() { EnsureRunning(); }

void Animator::OnEnable() {
  if (restartOnEnable_) Restart();
  restartOnEnable_ = false;
}

void Animator::OnDisable() { restartOnEnable_ = true; }

void Animator::OnFrame(float deltaTime) {
  EnsureRunning();
  if (!controller_) return;
  const auto& state = controller_->States()[static_cast<size_t>(state_)];
  const float length = state.clip >= 0 ? controller_->Clips()[static_cast<size_t>(state.clip)].length : 1.0f;
  const float multiplier = state.speedParameter >= 0 ? values_[static_cast<size_t>(state.speedParameter)] : 1.0f;
  const float previousTime = normalizedTime_;
  normalizedTime_ += deltaTime * state.speed * multiplier / length;
  TakeTransition(previousTime);
  ApplyPose();
}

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
  EnsureRunning();
  values_[static_cast<size_t>(parameter)] = value;
}

void Animator::EnsureRunning() {
  if (running_ != controller_.get()) Restart();
}

void Animator::Restart() {
  running_ = controller_.get();
  values_.clear();
  velocities_.clear();
  bound_.clear();
  reportedPaths_.clear();
  normalizedTime_ = 0.0f;
  state_ = -1;
  if (!controller_) return;
  for (const auto& parameter : controller_->Parameters()) values_.push_back(parameter.defaultValue);
  velocities_.assign(values_.size(), 0.0f);
  state_ = controller_->DefaultState();
}

bool Animator::Holds(const AnimatorController::Transition& transition, float previousTime) const {
  if (transition.exitTime) {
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
      if (fromAny ? transition.to == state_ : transition.from != state_) continue;
      if (!Holds(transition, previousTime)) continue;
      for (const auto& condition : transition.conditions) {
        if (condition.test == AnimatorController::Test::Trigger) values_[static_cast<size_t>(condition.parameter)] = 0.0f;
      }
      state_ = transition.to;
      normalizedTime_ = 0.0f;
      return true;
    }
  }
  return false;
}

void Animator::ApplyPose() {
  const auto& state = controller_->States()[static_cast<size_t>(state_)];
  if (state.clip < 0) return;
  const auto& clip = controller_->Clips()[static_cast<size_t>(state.clip)];
  const float cycle = state.loop ? normalizedTime_ - std::floor(normalizedTime_) : std::clamp(normalizedTime_, 0.0f, 1.0f);
  const float time = cycle * clip.length;
  for (const auto& track : clip.tracks) {
    SceneObject* target = Bind(track.path);
    if (target == nullptr) continue;
    const Vec3 value = AnimatorController::Sample(track.keys, time);
    switch (track.property) {
      case AnimatorController::Property::Position:
        target->transform.SetLocalPosition(value);
        break;
      case AnimatorController::Property::Rotation:
        target->transform.SetLocalEulerAngles(value);
        break;
      case AnimatorController::Property::Scale:
        target->transform.SetLocalScale(value);
        break;
    }
  }
}

SceneObject* Animator::Bind(const std::string& path) {
  Ref<SceneObject>& bound = bound_[path];
  if (SceneObject* object = bound.Get()) return object;
  // Children may come and go (copies, destroys): look again while the path is empty
  SceneObject* found = Owner().Find(path);
  bound = Ref<SceneObject>(found);
  if (found == nullptr && reportedPaths_.insert(path).second) {
    Log::Error("Animator on '" + Owner().Path() + "': no child at '" + path + "' for '" + controller_->Path() + "'");
  }
  return found;
}

}  // namespace dw
