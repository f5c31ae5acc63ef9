/*
 * Drives the HUD parts a scene assigns: stock counters, pictures, the black screen and the island
 * label. PrepareGeneral sets up the counters and then subscribes to "SplashOff", which hides the
 * splash picture. A counter's position in stockUIList is its stock kind's number, which
 * StockPickedUI relies on to find it.
 */
#include "presentation/UIService.h"

#include <cstdint>
#include <string>

#include "core/HCService.h"
#include "core/TrackService.h"
#include "persistence/DataService.h"
#include "platform/animation/Animator.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "presentation/IslandSummary.h"
#include "presentation/StockInterface.h"

namespace dw::game {

void UIService::Describe(dw::TypeBuilder<UIService>& type) {
  type.Field("stockUIList", &UIService::stockUIList)
      .Field("blackScreen", &UIService::blackScreen)
      .Field("splashImage", &UIService::splashImage)
      .Field("label", &UIService::label)
      .Field("labelAnimator", &UIService::labelAnimator)
      .Field("backpackIcon", &UIService::backpackIcon)
      .Field("fpsText", &UIService::fpsText)
      .Field("summary", &UIService::summary);
}

void UIService::ShowSplashArt() { splashImage->SetActive(true); }

void UIService::PrepareGeneral() {
  PrepareStockUI();
  // The handler keeps its own copy of this reference, so it does not depend on the local variable
  // after the method returns.
  dw::Ref<UIService> self(this);
  HCService::instance->trackService->Subscribe("SplashOff", [self] { self->SplashArtOff(); },
                                                "void UIService::SplashArtOff()");
}

void UIService::SplashArtOff() { splashImage->SetActive(false); }

void UIService::PrepareStockUI() {
  const StockType kinds[] = {StockType::Wood, StockType::Board, StockType::Rock, StockType::Iron};
  // Fewer than four counters make at() throw here, during preparation.
  for (size_t i = 0; i < 4; ++i) stockUIList.at(i)->SetImage(kinds[i]);
  for (const auto& counter : stockUIList) counter->SetOnline(false);
  backpackIcon->SetActive(false);
}

void UIService::StockPickedUI(StockType stockType, int number) {
  const int index = static_cast<int>(stockType);
  // Kinds numbered outside 0..3 have no counter and are ignored.
  if (index < 0 || index > 3) return;
  stockUIList.at(static_cast<size_t>(index))->SetText(number);
}

void UIService::SetBackpack(bool b) { backpackIcon->SetActive(b); }

void UIService::ClearUI() {
  for (const auto& counter : stockUIList) {
    counter->SetText(0);
    // Hiding comes last because SetText is declared to show the counter.
    counter->SetOnline(false);
  }
}

void UIService::BlackScreenPlay() {
  ClearUI();
  dw::Animator* animator = blackScreen->Owner().GetComponent<dw::Animator>();
  if (animator == nullptr) throw dw::MissingReference("missing reference: the black screen has no Animator");
  animator->SetTrigger("start");
  if (summary) summary->Show();
}

std::string UIService::IslandNumeral(int level) {
  // Widened before adding, since the largest int plus 1 would overflow.
  const int64_t number = static_cast<int64_t>(level) + 1;
  // Roman numerals have no sign for zero or below and nothing past 3999 that a font can draw
  if (number < 1 || number > 3999) return std::to_string(number);
  struct Symbol {
    int value;
    const char* text;
  };
  static constexpr Symbol kSymbols[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"},
                                        {50, "L"},   {40, "XL"},  {10, "X"},  {9, "IX"},   {5, "V"},   {4, "IV"},
                                        {1, "I"}};
  std::string text;
  int left = static_cast<int>(number);
  for (const Symbol& symbol : kSymbols) {
    // The table runs from large to small with pairs such as IV in place, so taking the largest fit
    // each time is enough: level 13 gives 14, which takes X, leaves 4, skips IX and V, and takes
    // IV for "XIV".
    for (; left >= symbol.value; left -= symbol.value) text += symbol.text;
  }
  return text;
}

void UIService::ShowLabel() {
  const int level = HCService::instance->dataService->currentLevel;
  label->SetText("Island " + IslandNumeral(level));
  labelAnimator->SetTrigger("play");
}

}  // namespace dw::game
