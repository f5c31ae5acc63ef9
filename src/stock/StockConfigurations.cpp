/*
 * Holds the looks of the stock kinds and hands out the mesh, material or picture for a given kind.
 * The three lookups share one rule: Wood, Board and Rock have their own case, and anything else
 * falls to iron. A new kind therefore needs a case in each of them, or it is drawn as iron.
 */
#include "stock/StockConfigurations.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/object/Registry.h"
#include "platform/ui/Sprite.h"

namespace dw::game {

void StockConfigurations::Describe(dw::TypeBuilder<StockConfigurations>& type) {
  type.Field("defaultGlobalSize", &StockConfigurations::defaultGlobalSize)
      .Field("Wood", &StockConfigurations::Wood)
      .Field("Board", &StockConfigurations::Board)
      .Field("Stone", &StockConfigurations::Stone)
      .Field("Iron", &StockConfigurations::Iron)
      .Field("WoodMat", &StockConfigurations::WoodMat)
      .Field("BoardMat", &StockConfigurations::BoardMat)
      .Field("StoneMat", &StockConfigurations::StoneMat)
      .Field("IronMat", &StockConfigurations::IronMat)
      .Field("WoodImage", &StockConfigurations::WoodImage)
      .Field("BoardImage", &StockConfigurations::BoardImage)
      .Field("StoneImage", &StockConfigurations::StoneImage)
      .Field("IronImage", &StockConfigurations::IronImage);
}

// Rock takes the field named Stone. A value such as 7, cast from a number, ends in the default
// branch just as Iron does.
std::shared_ptr<dw::Mesh> StockConfigurations::GetStockMesh(StockType stockType) const {
  switch (stockType) {
    case StockType::Wood: return Wood;
    case StockType::Board: return Board;
    case StockType::Rock: return Stone;
    default: return Iron;
  }
}

std::shared_ptr<dw::Material> StockConfigurations::GetStockMaterial(StockType stockType) const {
  switch (stockType) {
    case StockType::Wood: return WoodMat;
    case StockType::Board: return BoardMat;
    case StockType::Rock: return StoneMat;
    default: return IronMat;
  }
}

// The pointer is handed out as it stands, so a picture that was never set comes back null.
std::shared_ptr<dw::Sprite> StockConfigurations::GetStockSprite(StockType stockType) const {
  switch (stockType) {
    case StockType::Wood: return WoodImage;
    case StockType::Board: return BoardImage;
    case StockType::Rock: return StoneImage;
    default: return IronImage;
  }
}

}  // namespace dw::game
