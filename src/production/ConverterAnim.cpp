#include "production/ConverterAnim.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/HCService.h"
#include "platform/animation/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "production/ConverterConfiguration.h"

namespace dw::game {

namespace {

/// Shortest pass the animations are asked to play, so a zero time never divides by zero.
constexpr float kShortestPass = 0.001f;

/// The furnace's glow: a warm orange pushed past full brightness so it outshines the light it is
/// drawn in, and a flicker of two unrelated waves so it never looks like a blinking lamp.
constexpr dw::Color kGlowColor{1.0f, 0.6f, 0.14f, 1.0f};
constexpr float kGlowStrength = 2.8f;
constexpr float kFlickerDepth = 0.3f;

float Flicker(float t) {
  return 1.0f - kFlickerDepth * (0.5f + 0.3f * std::sin(t * 11.0f) + 0.2f * std::sin(t * 27.0f + 1.3f));
}

/// The controller on a part of the model; a part without one is a mistake in the machine template.
dw::Animator* AnimatorOn(const dw::Ref<dw::SceneObject>& object, const char* field) {
  if (!object) return nullptr;
  dw::Animator* animator = object->GetComponent<dw::Animator>();
  if (animator == nullptr) {
    throw std::logic_error(std::string("ConverterAnim.") + field + " '" + object->Path() +
                           "' has no Animator: add one with the machine's controller");
  }
  return animator;
}

}  // namespace

void ConverterAnim::Describe(dw::TypeBuilder<ConverterAnim>& type) {
  type.Field("stockCarrier", &ConverterAnim::stockCarrier)
      .Field("baseAnimatorObj", &ConverterAnim::baseAnimatorObj)
      .Field("flag", &ConverterAnim::flag)
      .Field("speed", &ConverterAnim::speed)
      .Field("glow", &ConverterAnim::glow);
}

void ConverterAnim::OnStart() {
  stockAnimator = AnimatorOn(stockCarrier, "stockCarrier");
  baseAnimator = AnimatorOn(baseAnimatorObj, "baseAnimatorObj");
  if (glow) {
    GlowRenderer();
    glow->SetActive(working_);
  }
}

void ConverterAnim::OnFrame(float deltaTime) {
  if (!glow || !working_) return;
  glowClock_ += deltaTime;
  const float strength = kGlowStrength * Flicker(glowClock_);
  GlowRenderer()->SetColor(dw::Color{kGlowColor.r * strength, kGlowColor.g * strength, kGlowColor.b * strength, 1.0f});
}

dw::MeshRenderer* ConverterAnim::GlowRenderer() {
  dw::MeshRenderer* renderer = glow->GetComponent<dw::MeshRenderer>();
  if (renderer == nullptr) {
    throw std::logic_error("ConverterAnim.glow '" + glow->Path() + "' has no MeshRenderer: give it one");
  }
  return renderer;
}

void ConverterAnim::SetWorking(bool working) {
  working_ = working;
  if (!glow) return;
  if (working) OnFrame(0.0f);
  glow->SetActive(working);
}

bool ConverterAnim::Glowing() const { return glow && working_ && glow->ActiveSelf(); }

void ConverterAnim::FindAnimators() {
  if (!stockAnimator) stockAnimator = AnimatorOn(stockCarrier, "stockCarrier");
  if (!baseAnimator) baseAnimator = AnimatorOn(baseAnimatorObj, "baseAnimatorObj");
}

void ConverterAnim::SetColorOfFlag(int Level) {
  if (!flagMesh) {
    dw::MeshRenderer* renderer = flag->GetComponent<dw::MeshRenderer>();
    if (renderer == nullptr) {
      throw std::logic_error("ConverterAnim.flag '" + flag->Path() +
                             "' has no MeshRenderer: give it one with two material slots");
    }
    flagMesh = renderer;
  }
  flagMesh->SetColor(HCService::Converters().GetColor(Level), 1);
}

void ConverterAnim::AddObject(dw::SceneObject& gmj, float time) {
  FindAnimators();
  gmj.SetParent(&*stockCarrier);
  gmj.transform.SetLocalPosition(dw::Vec3(0.0f, 0.0f, 0.0f));
  const float passSpeed = 1.0f / (time > kShortestPass ? time : kShortestPass);
  stockAnimator->SetTrigger("Carry");
  stockAnimator->SetFloat("speed", passSpeed);
  baseAnimator->SetTrigger("Lumber");
  baseAnimator->SetFloat("speed", passSpeed);
}

}  // namespace dw::game
