#include "stock/Stockpile.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"

void Stockpile::Describe(dw::TypeBuilder<Stockpile>& type) { (void)type; }

void Stockpile::RemoveFromList(dw::SceneObject& gmj) {
  // Other items keep their positions: only the last entry may shorten the list
  for (size_t i = 0; i < stockObjects.size();) {
    if (stockObjects[i] == &gmj) {
      if (i + 1 == stockObjects.size()) {
        stockObjects.pop_back();
        continue;
      }
      stockObjects[i].Reset();
    }
    ++i;
  }
}
