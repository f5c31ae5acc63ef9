#pragma once
// What the player reads over the island's stands and machines, and in the island's summary: each chain
// element is named for what it is, so any island reads the same way whatever its objects are called.
#include <string>

namespace dw {
class SceneObject;
}  // namespace dw

namespace dw::game {

/// Names of chain elements and their stands, as shown on screen.
class ElementName {
 public:
  /// The element's name: "Sawmill" or "Smelter" for a machine by what it takes in, "Dock", the upgrade of a
  /// station ("Axe", "Pickaxe", "Backpack", "Sawmill upgrade"), or for a lock what it opens ("Bridge", "Hut");
  /// empty for an object that is no element.
  static std::string Of(const dw::SceneObject& element);
  /// The element a stand's demand belongs to: the nearest object at or above `demandObject` that carries a
  /// chain element (nullptr when none does).
  static dw::SceneObject* ElementOf(dw::SceneObject& demandObject);
};

}  // namespace dw::game
