/*
 * Names a chain element for the screen from the component it carries, not from its own object
 * name. A caller holding only a stand's demand object climbs to the element with ElementOf, checks
 * the result for null, then hands it to Of.
 */
#include "presentation/ElementName.h"

#include <cctype>

#include "level/Dock.h"
#include "level/LevelChain.h"
#include "level/OptionalLock.h"
#include "level/ScienceLock.h"
#include "platform/object/SceneObject.h"
#include "production/Converter.h"

namespace dw::game {

namespace {

std::string MachineName(StockType input) { return input == StockType::Rock ? "Smelter" : "Sawmill"; }

// "Bridge 2" reads as "Bridge": copies of a thing are told apart by place, not by number
std::string WithoutNumber(std::string name) {
  // The cast keeps isdigit defined for bytes above 127, which a plain char may hold as negative
  // numbers.
  while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) != 0 || name.back() == ' ')) {
    name.pop_back();
  }
  return name;
}

std::string UpgradeName(UpgradeType upgrade) {
  switch (upgrade) {
    case UpgradeType::WoodConverter:
      return "Sawmill upgrade";
    case UpgradeType::StoneConverter:
      return "Smelter upgrade";
    case UpgradeType::Backpack:
      return "Backpack";
    case UpgradeType::Axe:
      return "Axe";
    case UpgradeType::Pickaxe:
      return "Pickaxe";
  }
  return "Upgrade";
}

}  // namespace

std::string ElementName::Of(const dw::SceneObject& element) {
  // The first component found decides: an object with both a Converter and a Dock is named as a
  // machine.
  if (const Converter* converter = element.GetComponent<Converter>()) return MachineName(converter->input_stock);
  if (element.GetComponent<Dock>() != nullptr) return "Dock";
  if (const ScienceLock* station = element.GetComponent<ScienceLock>()) return UpgradeName(station->upgrade);
  if (const OptionalLock* lock = element.GetComponent<OptionalLock>()) {
    for (const dw::Ref<dw::SceneObject>& opened : lock->objectsToUnlock) {
      // A name such as "12" strips to nothing and is passed over, so the next opened object gets
      // its turn.
      if (opened && !WithoutNumber(opened->Name()).empty()) return WithoutNumber(opened->Name());
    }
    return "Lock";
  }
  return {};
}

dw::SceneObject* ElementName::ElementOf(dw::SceneObject& demandObject) {
  // Starts at the object itself, so an element passed in comes straight back.
  for (dw::SceneObject* object = &demandObject; object != nullptr; object = object->Parent()) {
    if (object->GetComponent<LevelChain>() != nullptr) return object;
  }
  return nullptr;
}

}  // namespace dw::game
