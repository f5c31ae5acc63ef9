/*
 * Walks the loaded scenes and fails when an object with a mesh has no renderer, too few material
 * slots, or an empty slot. The walk starts at each scene's root objects, recurses through their
 * children, and carries one running count of the meshed objects it has checked. The tests use that
 * count to prove that the walk found something. One test walks the scenes after the game is
 * started and played, the other a generated scene that holds one object per look template.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/object/SceneManager.h"
#include "presentation/art/ArtTypes.h"
#include "support/GameHost.h"
#include "support/TestHost.h"

using namespace dw;

namespace {

/// Every drawn object has a material for each slot its mesh colours, or parts of it come out blank.
void ExpectMaterialPerSlot(SceneObject& object, const std::filesystem::path& assetsDir, int& checked) {
  auto* filter = object.GetComponent<MeshFilter>();
  if (filter != nullptr && filter->GetMesh() != nullptr) {
    // The slot count comes from the built mesh data, so it is what the geometry really uses, not
    // what the renderer claims.
    const MeshData data = BuildMeshData(*filter->GetMesh(), filter->GetEngine().GetRegistry(), assetsDir);
    auto* renderer = object.GetComponent<MeshRenderer>();
    // A fatal assertion leaves only this call: the object is not counted and its children are
    // skipped, while the caller goes on with the next sibling.
    ASSERT_NE(nullptr, renderer) << object.Path() << " has a mesh but no renderer";
    EXPECT_GE(renderer->SlotCount(), data.slotCount) << object.Path() << " (" << filter->GetMesh()->Path() << ")";
    // Both bounds matter: with 3 mesh slots and 2 renderer slots, the check above fails and the
    // loop stops after slot 1 instead of asking for a material past the end.
    for (int slot = 0; slot < data.slotCount && slot < renderer->SlotCount(); ++slot) {
      EXPECT_NE(nullptr, renderer->GetMaterial(slot)) << object.Path() << " slot " << slot;
    }
    ++checked;
  }
  for (SceneObject* child : object.Children()) ExpectMaterialPerSlot(*child, assetsDir, checked);
}

int CheckLoadedScenes(Engine& engine, const std::filesystem::path& assetsDir) {
  int checked = 0;
  for (const auto& scene : engine.Scenes().LoadedScenes()) {
    for (SceneObject* root : scene->RootObjects()) ExpectMaterialPerSlot(*root, assetsDir, checked);
  }
  return checked;
}

}  // namespace

TEST(LookModels, EveryModelOfThePlayedIslandHasAMaterialPerSlot) {
  test::GameHost host;
  ASSERT_TRUE(host.StartAndPlay());
  EXPECT_GT(CheckLoadedScenes(host.engine(), host.AssetsDir()), 0);
}

TEST(LookModels, IslandPieceTemplatesLoadWithAMaterialPerSlot) {
  const std::filesystem::path source(DRIFTWOOD_SOURCE_ASSETS);
  std::string objects;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(source / "templates" / "look")) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    names.push_back(name);
    // The comma goes in front of every entry but the first, so the JSON list has no trailing
    // comma.
    if (!objects.empty()) objects += ", ";
    objects += R"({"template": "templates/look/)" + name + R"(.json", "name": ")" + name + R"("})";
  }
  // An empty folder would make the final comparison 0 == 0 and pass without checking anything.
  ASSERT_FALSE(names.empty());

  // The island's own generators, as the game registers them
  test::TestHost host{[](Engine& engine) { game::RegisterArt(engine.GetRegistry()); }};
  for (const char* folder : {"meshes", "materials", "templates/look"}) {
    std::filesystem::create_directories(host.AssetsDir() / folder);
    std::filesystem::copy(source / folder, host.AssetsDir() / folder, std::filesystem::copy_options::recursive);
  }
  host.WriteScenes({{"Main", R"({"objects": [)" + objects + "]}"}});
  host.Start();
  host.Step(2);
  // Equality expects one meshed object per template: a template that fails to load or has no mesh
  // lowers the count, and a second mesh in one raises it.
  EXPECT_EQ(static_cast<int>(names.size()), CheckLoadedScenes(host.engine(), host.AssetsDir()));
}
