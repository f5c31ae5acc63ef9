/*
 * Drives one counter made of a number and a picture, switching its whole object on or off.
 */
#include "presentation/StockInterface.h"

#include <string>

#include "core/HCService.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "stock/StockConfigurations.h"

namespace dw::game {

void StockInterface::Describe(dw::TypeBuilder<StockInterface>& type) {
  type.Field("text", &StockInterface::text).Field("image", &StockInterface::image).Field("isActive", &StockInterface::isActive);
}

void StockInterface::SetOnline(bool b) {
  isActive = b;
  Owner().SetActive(b);
}

void StockInterface::SetText(int i) {
  // Brings a hidden counter into view but leaves isActive false. A caller that wants it hidden
  // must therefore call SetOnline(false) after SetText, not before.
  if (!isActive) Owner().SetActive(true);
  text->SetText(std::to_string(i));
}

void StockInterface::SetImage(StockType type) {
  image->SetSprite(HCService::instance->stockConfigurations->GetStockSprite(type));
}

}  // namespace dw::game
