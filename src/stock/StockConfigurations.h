#pragma once
#include <memory>

#include "platform/object/Asset.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"
#include "stock/StockType.h"

namespace dw {
class Mesh;
class Material;
class Sprite;
}  // namespace dw

namespace dw::game {

/// Look of each stock kind (mesh, material, HUD picture) and the scale of items laid on racks and piles.
class StockConfigurations : public dw::Asset {
 public:
  /// World scale of an item on a rack or pile.
  dw::Vec3 defaultGlobalSize{1.0f, 1.0f, 1.0f};
  /// Meshes of the four kinds.
  std::shared_ptr<dw::Mesh> Wood;
  std::shared_ptr<dw::Mesh> Board;
  std::shared_ptr<dw::Mesh> Stone;
  std::shared_ptr<dw::Mesh> Iron;
  /// Materials of the four kinds.
  std::shared_ptr<dw::Material> WoodMat;
  std::shared_ptr<dw::Material> BoardMat;
  std::shared_ptr<dw::Material> StoneMat;
  std::shared_ptr<dw::Material> IronMat;
  /// HUD pictures of the four kinds.
  std::shared_ptr<dw::Sprite> WoodImage;
  std::shared_ptr<dw::Sprite> BoardImage;
  std::shared_ptr<dw::Sprite> StoneImage;
  std::shared_ptr<dw::Sprite> IronImage;

  /// Fields of the configuration file, named as above.
  static void Describe(dw::TypeBuilder<StockConfigurations>& type);

  /// Mesh of a kind; anything outside the four kinds is iron.
  std::shared_ptr<dw::Mesh> GetStockMesh(StockType stockType) const;
  /// Material of a kind; anything outside the four kinds is iron.
  std::shared_ptr<dw::Material> GetStockMaterial(StockType stockType) const;
  /// HUD picture of a kind; anything outside the four kinds is iron.
  std::shared_ptr<dw::Sprite> GetStockSprite(StockType stockType) const;
};

}  // namespace dw::game
