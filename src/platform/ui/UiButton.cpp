#include "platform/ui/UiButton.h"

#include <stdexcept>

#include "platform/Engine.h"
#include "platform/base/CodeLocation.h"
#include "platform/object/FieldCodec.h"

namespace dw {

void UiButton::Describe(TypeBuilder<UiButton>& type) { type.Base<UiElement>().Method("Click", &UiButton::Click); }

void UiButton::AddListener(std::function<void()> listener) {
  if (!listener) Misuse("UiButton.AddListener: the listener is empty; pass a callable");
  listeners_.push_back(std::move(listener));
}

void UiButton::RemoveAllListeners() {
  onClick = nullptr;
  listeners_.clear();
}

void UiButton::Click() {
  // A listener may add or remove listeners; this click runs the ones present when it began
  std::vector<std::function<void()>> run;
  if (onClick) run.push_back(onClick);
  run.insert(run.end(), listeners_.begin(), listeners_.end());
  for (const auto& listener : run) GetEngine().Guard(*this, "onClick", listener);
}

}  // namespace dw
