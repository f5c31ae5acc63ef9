/*
 * Binds names to the functions that build the island's models, and starts the registration of the
 * icons as well. RegisterArt is the single entry that runs both halves on the same registry.
 */
#include "presentation/art/ArtTypes.h"

#include "platform/object/Registry.h"
#include "presentation/art/ArtMeshes.h"

namespace dw::game {

void RegisterArt(dw::Registry& registry) {
  RegisterArtMeshes(registry);
  RegisterArtIcons(registry);
}

void RegisterArtMeshes(dw::Registry& registry) {
  // "axe" and "pickaxe" also name sprite painters in RegisterArtIcons; a model and an icon may
  // share a name because they are added through different methods.
  registry.AddMeshGenerator("axe", GenerateAxe);
  registry.AddMeshGenerator("pickaxe", GeneratePickaxe);
  registry.AddMeshGenerator("ingot", GenerateIngot);
  registry.AddMeshGenerator("bird", GenerateBird);
  registry.AddMeshGenerator("shark", GenerateShark);
  registry.AddMeshGenerator("crab", GenerateCrab);
  registry.AddMeshGenerator("island", GenerateIsland);
  // The sea alone passes a surface kind; the other models leave that argument at its default.
  registry.AddMeshGenerator("sea", GenerateSea, dw::MeshSurface::Water);
  registry.AddMeshGenerator("dock", GenerateDock);
  registry.AddMeshGenerator("bridge", GenerateBridge);
  registry.AddMeshGenerator("palm", GeneratePalm);
  registry.AddMeshGenerator("bush", GenerateBush);
  registry.AddMeshGenerator("hut", GenerateHut);
  registry.AddMeshGenerator("fence", GenerateFence);
  registry.AddMeshGenerator("garden", GenerateGarden);
  registry.AddMeshGenerator("flag", GenerateFlag);
  registry.AddMeshGenerator("sign", GenerateSign);
  registry.AddMeshGenerator("pad", GeneratePad);
  registry.AddMeshGenerator("stand", GenerateStand);
  registry.AddMeshGenerator("crate", GenerateCrate);
  registry.AddMeshGenerator("giftbox", GenerateGiftbox);
  registry.AddMeshGenerator("pedestal", GeneratePedestal);
  registry.AddMeshGenerator("parachute", GenerateParachute);
}

}  // namespace dw::game
