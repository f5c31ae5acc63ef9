#include "platform/UiPointer.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/LocalAdNetwork.h"
#include "platform/UiButton.h"

namespace dw {

UiPointer::UiPointer(Engine& engine) : engine_(&engine) {
  engine.GetInput().SetUiPressHandler([this](Vec2 point) { return Press(point); });
}

UiButton* UiPointer::ButtonAt(Vec2 screenPoint) const {
  const LocalAdNetwork* ads = engine_->FindModule<LocalAdNetwork>();
  if (ads != nullptr && ads->IsShowing()) return nullptr;
  UiButton* top = nullptr;
  // Found buttons are enabled ones on active objects, in drawing order: a later one of the same layer lies on top
  for (UiButton* button : engine_->FindObjectsOfType<UiButton>()) {
    if (!button->Visible() || !button->Contains(screenPoint)) continue;
    if (top == nullptr || button->Layer() >= top->Layer()) top = button;
  }
  return top;
}

bool UiPointer::Press(Vec2 screenPoint) {
  UiButton* button = ButtonAt(screenPoint);
  if (button == nullptr) return false;
  ++clicks_;
  button->Click();
  return true;
}

void UiPointer::Shutdown(Engine& engine) { engine.GetInput().SetUiPressHandler({}); }

}  // namespace dw
