/*
 * Turns a scene object into a given kind of stock item by fitting it with the mesh and material
 * that the shared configuration holds for that kind, while its status is set separately and does
 * not change with the kind.
 */
#include "stock/Stock.h"

#include <stdexcept>

#include "core/HCService.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "stock/StockConfigurations.h"

namespace dw::game {

void Stock::Describe(dw::TypeBuilder<Stock>& type) {
  type.Field("stockType", &Stock::stockType).Field("stockStatus", &Stock::stockStatus);
}

void Stock::SetStatus(StockStatus status) { stockStatus = status; }

void Stock::ConvertStock(StockType type) {
  const StockConfigurations& config = HCService::Stocks();
  auto* filter = Owner().GetComponent<dw::MeshFilter>();
  auto* renderer = Owner().GetComponent<dw::MeshRenderer>();
  // Checked before the first change, so a throw here leaves kind, mesh and material as they were.
  if (filter == nullptr || renderer == nullptr) {
    throw std::logic_error("a stock item needs a MeshFilter and a MeshRenderer on its root object ('" +
                           Owner().Path() + "'): add them to the stock template");
  }
  stockType = type;
  filter->SetMesh(config.GetStockMesh(type));
  renderer->SetMaterial(config.GetStockMaterial(type));
}

}  // namespace dw::game
