/*
 * Lays items on a layered grid whose positions are the indices of one list. PutStock files an item
 * first and then places it where its index falls. RemoveFromList leaves gaps that later items
 * fill, so the items that remain are not moved.
 */
#include "stock/Stockpile.h"

#include "core/HCService.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "stock/StockConfigurations.h"

namespace dw::game {

void Stockpile::Describe(dw::TypeBuilder<Stockpile>& type) {
  type.Field("startX", &Stockpile::startX)
      .Field("startZ", &Stockpile::startZ)
      .Field("increaseX", &Stockpile::increaseX)
      .Field("increaseZ", &Stockpile::increaseZ);
}

void Stockpile::PutStock(dw::SceneObject& gmj) {
  gmj.SetActive(true);
  gmj.SetParent(nullptr, true);
  gmj.transform.SetLocalScale(HCService::Stocks().defaultGlobalSize);
  gmj.transform.SetLocalRotation(dw::math::Identity());
  gmj.SetParent(&Owner(), true);
  const int position = AddStockList(gmj);
  gmj.transform.SetLocalPosition(CalculatePosition(position));
  // Joining the pile kept the world rotation, so the rotation is set again, now relative to the
  // pile.
  gmj.transform.SetLocalRotation(dw::math::Identity());
}

int Stockpile::AddStockList(dw::SceneObject& gmj) {
  // Freed positions are filled first, so the rest of the pile stays where it lies
  for (size_t i = 0; i < stockObjects.size(); ++i) {
    if (!stockObjects[i]) {
      stockObjects[i] = &gmj;
      return static_cast<int>(i);
    }
  }
  stockObjects.emplace_back(&gmj);
  return static_cast<int>(stockObjects.size()) - 1;
}

// With the default spacing, t = 11 is layer 1 with b = 3, which gives x = -1.1, y = 0.5 and z =
// 0.85.
dw::Vec3 Stockpile::CalculatePosition(int t) const {
  const int layerSize = maxLenghtForward * maxLenghtSide;
  const int layer = t / layerSize;
  const int b = t % layerSize;
  const float x = b % 2 == 0 ? startX : startX - increaseX;
  const float y = 0.5f * static_cast<float>(layer);
  const float z = startZ + increaseZ * static_cast<float>(b / 2);
  return dw::Vec3(x, y, z);
}

void Stockpile::RemoveFromList(dw::SceneObject& gmj) {
  // Other items keep their positions: only the last entry may shorten the list
  for (size_t i = 0; i < stockObjects.size();) {
    if (stockObjects[i] == &gmj) {
      if (i + 1 == stockObjects.size()) {
        // After the pop, i equals the new size, so the loop ends without the increment.
        stockObjects.pop_back();
        continue;
      }
      stockObjects[i].Reset();
    }
    ++i;
  }
}

}  // namespace dw::game
