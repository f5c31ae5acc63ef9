/*
 * Keeps a rack's visible items in step with a target count, moving at most one item per step.
 * RefreshFilledStock stores the target; CheckStockList compares it with the list and either lays
 * an item from the shared pool on the next grid position or sends the last one back. The list
 * index doubles as the grid position, so items join and leave only at the end. A step that lays an
 * item needs the hub with its mechanicManager and stock configuration, and the startPos marker.
 */
#include "stock/StockHolder.h"

#include <cstdio>
#include <string>

#include "core/HCService.h"
#include "platform/base/Log.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "stock/MechanicManager.h"
#include "stock/Stock.h"
#include "stock/StockConfigurations.h"

namespace dw::game {

void StockHolder::Describe(dw::TypeBuilder<StockHolder>& type) {
  type.Field("startPos", &StockHolder::startPos)
      .Field("increaseZ", &StockHolder::increaseZ)
      .Field("increaseY", &StockHolder::increaseY)
      .Field("stockType", &StockHolder::stockType)
      .Field("filledStock", &StockHolder::filledStock)
      .Method("CheckStockList", &StockHolder::CheckStockList)
      .Check([](const StockHolder& holder, dw::LoadContext& context) {
        const auto kind = static_cast<int32_t>(holder.stockType);
        if (kind < static_cast<int32_t>(StockType::Wood) || kind > static_cast<int32_t>(StockType::Iron)) {
          context.FailAt("stockType", "must be one of Wood, Board, Rock, Iron");
        }
        if (holder.filledStock < 0) context.FailAt("filledStock", "must be 0 or more");
      });
}

void StockHolder::SetValues(StockType type) {
  stockType = type;
  stockObjects.clear();
}

void StockHolder::RefreshFilledStock(int stock) {
  // A negative count would remove items that are not there
  filledStock = stock < 0 ? 0 : stock;
  CheckStockList();
  // The delayed step finds CheckStockList by the name given in Describe, so the two strings must
  // match.
  Invoke("CheckStockList", 0.5);
}

void StockHolder::CheckStockList() {
  const int count = GetStockListCount();
  if (count < filledStock) {
    dw::SceneObject& item = HCService::instance->mechanicManager->GetStock();
    temp = item.GetComponent<Stock>();
    temp->ConvertStock(stockType);
    temp->SetStatus(StockStatus::None);
    item.transform.SetRotation(dw::math::Identity());
    item.SetActive(true);
    // Without a parent the local scale is the world scale. Joining the rack with the world
    // placement kept then preserves that size, whatever scale the rack has.
    item.SetParent(nullptr, true);
    item.transform.SetLocalScale(HCService::Stocks().defaultGlobalSize);
    item.SetParent(&Owner(), true);
    item.transform.SetLocalRotation(dw::math::Identity());
    const int position = AddToList(item);
    item.transform.SetLocalPosition(CalculatePos(position));
  } else if (count > filledStock) {
    RemoveFromList();
  }
}

dw::Vec3 StockHolder::CalculatePos(int index) {
  const int row = index / maxLineLenght;
  const int column = index % maxLineLenght;
  const dw::Vec3 base = startPos->transform.LocalPosition();
  const dw::Vec3 position(base.x, base.y + increaseY * static_cast<float>(row),
                          base.z + increaseZ * static_cast<float>(column));
  char line[128] = {};
  std::snprintf(line, sizeof(line), "(%.2f, %.2f, %.2f) (%d, %d)", static_cast<double>(position.x),
                static_cast<double>(position.y), static_cast<double>(position.z), row, column);
  dw::Log::Info(line);
  return position;
}

int StockHolder::AddToList(dw::SceneObject& obj) {
  stockObjects.emplace_back(&obj);
  return GetStockListCount() - 1;
}

void StockHolder::RemoveFromList() {
  if (stockObjects.empty()) return;
  // A copy, because pop_back destroys the list entry it was taken from.
  const dw::Ref<dw::SceneObject> last = stockObjects.back();
  stockObjects.pop_back();
  // An item destroyed with its scene has nothing left to return
  if (!last) return;
  if (Stock* stock = last->GetComponent<Stock>()) HCService::instance->mechanicManager->ReturnStock(*stock);
}

int StockHolder::GetStockListCount() const { return static_cast<int>(stockObjects.size()); }

}  // namespace dw::game
