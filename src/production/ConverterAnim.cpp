#include "production/ConverterAnim.h"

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
      .Field("speed", &ConverterAnim::speed);
}

void ConverterAnim::OnStart() {
  stockAnimator = AnimatorOn(stockCarrier, "stockCarrier");
  baseAnimator = AnimatorOn(baseAnimatorObj, "baseAnimatorObj");
}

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
