/*
 * Checks that mesh descriptions in JSON become sound triangle geometry, or are refused with an
 * error naming the file and the field. Text written to a temporary folder, or a file from the
 * source assets, is loaded as a Mesh through an asset cache; BuildMeshData then turns it into
 * MeshData with the generators of one shared registry. The shipped files and the registered
 * generators with no parameters go through the same geometry checks, while tables of cases pin
 * down bounds, slot counts and refused fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/object/AssetCache.h"
#include "platform/base/LoadError.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshData.h"
#include "platform/PlatformTypes.h"
#include "platform/object/Registry.h"
#include "presentation/art/ArtTypes.h"
#include "support/TestHost.h"

using namespace dw;

namespace {

/// The registry as the game fills it: the host's shapes and icons, then the island's own art.
const Registry& ArtRegistry() {
  // Filled once, on the first call, so the parameter lists below can already ask it for generator
  // names while tests are being registered.
  static const Registry registry = [] {
    Registry filled;
    RegisterPlatformTypes(filled);
    game::RegisterArt(filled);
    return filled;
  }();
  return registry;
}

// Meshes that are surfaces rather than solids: no inside, so no volume to check.
const std::set<std::string> kOpenGenerators = {"plane", "sea", "parachute"};
// Meshes whose every face looks away from the middle of their bounds.
const std::set<std::string> kConvexGenerators = {"box", "cylinder", "cone", "capsule", "sphere", "dome", "rock", "disc"};

/// Reads mesh files from a folder of their own, as the asset cache would.
class MeshFiles {
 public:
  // The cache gets this object's own registry_, which nothing here fills; generators are looked up
  // later, in the ArtRegistry() passed to BuildMeshData.
  explicit MeshFiles(std::filesystem::path root) : root_(std::move(root)), assets_(root_, registry_) {
    Mesh::InstallLoader(assets_);
  }
  // For tests that only call Build, which reads through a second MeshFiles rooted at dir_ and so
  // never uses this object's root.
  MeshFiles() : MeshFiles(std::filesystem::path()) {}

  std::shared_ptr<Mesh> Load(const std::string& path) { return assets_.Load<Mesh>(path, LoadContext{}); }
  /// Writes `text` as meshes/<name>.json in a fresh folder and builds it.
  MeshData Build(const std::string& name, const std::string& text) {
    // Relative to the assets root, and the same text that LoadError::File() is expected to report:
    // "Bad" becomes "meshes/Bad.json".
    const std::string path = "meshes/" + name + ".json";
    dir_.Write(path, text);
    // A new reader for each call starts with an empty cache, so text written earlier under the
    // same name cannot be served again.
    MeshFiles files(dir_.Path());
    return BuildMeshData(*files.Load(path), ArtRegistry(), dir_.Path());
  }

 private:
  test::TempDir dir_;
  // Members are initialised in the order they are declared, and assets_ is built from root_ and
  // registry_, so both must stay above it.
  std::filesystem::path root_;
  Registry registry_;
  AssetCache assets_;
};

// Adds up the signed volumes of the tetrahedra between the origin and each triangle. Corners
// (1,0,0), (0,1,0), (0,0,1) give +1/6; swapping two of them gives -1/6. Over a closed mesh the
// parts outside cancel, leaving a positive total when the faces wind counter-clockwise seen from
// outside.
float SignedVolume(const MeshData& data) {
  float volume = 0.0f;
  for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
    const Vec3 a = data.vertices[data.indices[i]].position;
    const Vec3 b = data.vertices[data.indices[i + 1]].position;
    const Vec3 c = data.vertices[data.indices[i + 2]].position;
    volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
  }
  return volume;
}

/// What every generated mesh must hold for the renderer to draw it lit and coloured right.
void ExpectDrawable(const MeshData& data, const std::string& generator) {
  // A failed ASSERT leaves only this function, so the caller carries on after it.
  ASSERT_FALSE(data.indices.empty());
  ASSERT_EQ(0u, data.indices.size() % 3);
  // With at least one index present, this also proves that there is a vertex, which front() below
  // needs, and keeps the later lookups in range.
  for (uint32_t index : data.indices) ASSERT_LT(index, data.vertices.size());

  int highestSlot = 0;
  Vec3 low = data.vertices.front().position;
  Vec3 high = low;
  for (const MeshVertex& v : data.vertices) {
    ASSERT_NEAR(1.0f, glm::length(v.normal), 1e-4f);
    ASSERT_GE(v.slot, 0);
    highestSlot = std::max(highestSlot, static_cast<int>(v.slot));
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  // Slots count from 0, so a highest slot of 2 means a count of 3; a count that leaves room for an
  // unused last slot fails.
  EXPECT_EQ(highestSlot + 1, data.slotCount);
  // Compared without tolerance: the stored bounds must come from the final vertex positions, after
  // any offset or rotation.
  EXPECT_EQ(low, data.boundsMin);
  EXPECT_EQ(high, data.boundsMax);

  // Flat shading: each corner carries its face's normal, and the corners wind counter-clockwise around it
  const Vec3 middle = (data.boundsMin + data.boundsMax) * 0.5f;
  size_t facingOut = 0;
  const size_t triangles = data.indices.size() / 3;
  for (size_t i = 0; i < data.indices.size(); i += 3) {
    const MeshVertex& a = data.vertices[data.indices[i]];
    const MeshVertex& b = data.vertices[data.indices[i + 1]];
    const MeshVertex& c = data.vertices[data.indices[i + 2]];
    // The cross product of two edges points towards the side from which the corners run
    // counter-clockwise. A triangle without area normalises to NaN, which fails the comparison
    // below.
    const Vec3 wound = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
    ASSERT_GT(glm::dot(wound, a.normal), 0.999f) << "triangle " << i / 3;
    ASSERT_EQ(a.normal, b.normal);
    ASSERT_EQ(a.normal, c.normal);
    const Vec3 centroid = (a.position + b.position + c.position) / 3.0f;
    // The small slack lets a face whose plane passes through the middle, where the product is
    // about 0, count as facing out.
    if (glm::dot(a.normal, centroid - middle) > -1e-4f) ++facingOut;
  }
  // On an open surface the sum depends on where the origin lies, so its sign would say nothing
  // about the winding.
  if (!kOpenGenerators.contains(generator)) {
    EXPECT_GT(SignedVolume(data), 0.0f) << "faces turned inside out";
  }
  if (kConvexGenerators.contains(generator)) {
    // A share of 95 percent in whole numbers: of 100 triangles 95 are enough, but of 12 all must
    // face out, since 11 * 100 is less than 12 * 95.
    EXPECT_GE(facingOut * 100, triangles * 95) << "faces looking inwards";
  }
}

std::vector<std::string> AssetMeshFiles() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DRIFTWOOD_SOURCE_ASSETS) / "meshes")) {
    if (entry.path().extension() == ".json") paths.push_back("meshes/" + entry.path().filename().string());
  }
  // Directory iteration has no defined order; sorting keeps the order of the tests the same on
  // each machine.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// GoogleTest wants parameter names made of letters, digits and underscores, so "meshes/Boat.json"
// becomes "meshes_Boat_json". Names must also be unique within a suite, so two files may not
// differ in punctuation alone. The cast matters because isalnum is undefined for negative char
// values.
std::string TestName(const std::string& text) {
  std::string name;
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace

class AssetMeshTest : public ::testing::TestWithParam<std::string> {};

TEST_P(AssetMeshTest, BuildsDrawableGeometry) {
  MeshFiles files(DRIFTWOOD_SOURCE_ASSETS);
  const auto mesh = files.Load(GetParam());
  const MeshData data = BuildMeshData(*mesh, ArtRegistry(), DRIFTWOOD_SOURCE_ASSETS);
  ExpectDrawable(data, mesh->Generator());
  // The same file always gives the same shape (rocks are irregular, never random)
  const MeshData again = BuildMeshData(*mesh, ArtRegistry(), DRIFTWOOD_SOURCE_ASSETS);
  // Equal sizes are asserted first so that the loop can index both lists; positions must then
  // match exactly.
  ASSERT_EQ(data.vertices.size(), again.vertices.size());
  for (size_t i = 0; i < data.vertices.size(); ++i) ASSERT_EQ(data.vertices[i].position, again.vertices[i].position);
}

// The list is read from the folder when tests are registered, so a new mesh file is covered
// without a change here.
INSTANTIATE_TEST_SUITE_P(Assets, AssetMeshTest, ::testing::ValuesIn(AssetMeshFiles()),
                         [](const auto& param) { return TestName(param.param); });

class GeneratorDefaultsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GeneratorDefaultsTest, BuildsDrawableGeometryWithoutParameters) {
  MeshFiles files;
  const std::string& name = GetParam();
  // The raw string pieces join into text such as {"generator": "box"}, leaving all other settings
  // to the generator's defaults.
  ExpectDrawable(files.Build(name, R"({"generator": ")" + name + R"("})"), name);
}

INSTANTIATE_TEST_SUITE_P(Generators, GeneratorDefaultsTest, ::testing::ValuesIn(ArtRegistry().MeshGeneratorNames()),
                         [](const auto& param) { return TestName(param.param); });

// A mesh description with the corners of the box it must fill and the number of material slots it
// must report.
struct BoundsCase {
  std::string text;
  Vec3 low;
  Vec3 high;
  int slotCount = 1;
};

class MeshBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(MeshBoundsTest, FollowParameters) {
  MeshFiles files;
  const MeshData data = files.Build("Shape", GetParam().text);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(GetParam().low[axis], data.boundsMin[axis], 1e-3f) << "axis " << axis;
    EXPECT_NEAR(GetParam().high[axis], data.boundsMax[axis], 1e-3f) << "axis " << axis;
  }
  EXPECT_EQ(GetParam().slotCount, data.slotCount);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshBoundsTest,
    ::testing::Values(
        BoundsCase{R"({"generator": "box", "size": [0.6, 0.12, 0.2]})", {-0.3f, -0.06f, -0.1f}, {0.3f, 0.06f, 0.1f}},
        BoundsCase{R"({"generator": "cylinder", "radius": 0.22, "height": 1.6, "segments": 4})", {-0.22f, 0.0f, -0.22f},
                   {0.22f, 1.6f, 0.22f}},
        BoundsCase{R"({"generator": "cone", "radius": 0.9, "height": 1.1, "segments": 4})", {-0.9f, 0.0f, -0.9f},
                   {0.9f, 1.1f, 0.9f}},
        BoundsCase{R"({"generator": "capsule", "radius": 0.35, "height": 1.8, "segments": 8})",
                   {-0.35f, 0.0f, -0.35f}, {0.35f, 1.8f, 0.35f}},
        BoundsCase{R"({"generator": "sphere", "radius": 2, "rings": 4, "segments": 4})", {-2.0f, -2.0f, -2.0f},
                   {2.0f, 2.0f, 2.0f}},
        BoundsCase{R"({"generator": "plane", "width": 4, "depth": 2})", {-2.0f, 0.0f, -1.0f}, {2.0f, 0.0f, 1.0f}},
        BoundsCase{R"({"generator": "ring", "radius": 1.2, "thickness": 0.05, "segments": 4})",
                   {-1.2f, 0.0f, -1.2f}, {1.2f, 0.05f, 1.2f}},
        BoundsCase{R"({"generator": "capsule", "radius": 0.1, "height": 0.5, "segments": 8, "offset": [0, -0.5, 0]})",
                   {-0.1f, -0.5f, -0.1f}, {0.1f, 0.0f, 0.1f}},
        BoundsCase{R"({"generator": "cylinder", "radius": 0.5, "height": 2, "segments": 4, "rotation": [0, 0, -90]})",
                   {0.0f, -0.5f, -0.5f}, {2.0f, 0.5f, 0.5f}},
        BoundsCase{R"({"generator": "log", "radius": 0.12, "length": 0.7, "segments": 4})", {-0.35f, -0.12f, -0.12f},
                   {0.35f, 0.12f, 0.12f}},
        BoundsCase{R"({"generator": "island", "width": 16, "depth": 20, "shore": 2, "below": 2, "wobble": 0, "segments": 8})",
                   {-10.0f, -2.0f, -12.0f}, {10.0f, 0.0f, 12.0f}, 2},
        BoundsCase{R"({"generator": "pad", "size": 2})", {-1.0f, 0.01f, -1.0f}, {1.0f, 0.05f, 1.0f}, 2},
        BoundsCase{R"({"generator": "hut", "width": 2, "depth": 2, "height": 1.5, "roof": 1})", {-1.25f, 0.0f, -1.25f},
                   {1.25f, 2.45f, 1.25f}, 3}));

struct SlotCase {
  std::string text;
  int slotCount = 1;
};

class MeshSlotTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(MeshSlotTest, MatchesTheMaterialsTheModelsGive) {
  MeshFiles files;
  EXPECT_EQ(GetParam().slotCount, files.Build("Shape", GetParam().text).slotCount) << GetParam().text;
}

// The log appears twice because its count depends on a parameter: 1 by default, 2 once endSlot is
// 1.
INSTANTIATE_TEST_SUITE_P(Models, MeshSlotTest,
                         ::testing::Values(SlotCase{R"({"generator": "axe"})", 3}, SlotCase{R"({"generator": "pickaxe"})", 2},
                                           SlotCase{R"({"generator": "flag"})", 2}, SlotCase{R"({"generator": "log"})", 1},
                                           SlotCase{R"({"generator": "log", "endSlot": 1})", 2},
                                           SlotCase{R"({"generator": "dock", "broken": true})", 2},
                                           SlotCase{R"({"generator": "garden"})", 3},
                                           SlotCase{R"({"generator": "parachute"})", 3},
                                           SlotCase{R"({"generator": "rock"})", 1}, SlotCase{R"({"generator": "sea"})", 1}));

TEST(MeshShape, BrokenDockMissesPlanksTheRepairedOneHas) {
  MeshFiles files;
  const MeshData repaired = files.Build("Repaired", R"({"generator": "dock", "planks": 12})");
  const MeshData broken = files.Build("Broken", R"({"generator": "dock", "planks": 12, "broken": true})");
  EXPECT_LT(broken.indices.size(), repaired.indices.size());
  // Accepts a left edge between -4.3 and -3.9.
  EXPECT_NEAR(repaired.boundsMin.x, -4.0f - 0.1f, 0.2f);
}

TEST(MeshShape, RockSeedChangesTheShapeButNotItsSize) {
  MeshFiles files;
  const MeshData a = files.Build("A", R"({"generator": "rock", "radius": 0.5, "seed": 1})");
  const MeshData b = files.Build("B", R"({"generator": "rock", "radius": 0.5, "seed": 2})");
  // The seed may move vertices but not change their number, which lets the loop below compare them
  // in pairs.
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  bool differs = false;
  for (size_t i = 0; i < a.vertices.size(); ++i) differs = differs || a.vertices[i].position != b.vertices[i].position;
  EXPECT_TRUE(differs);
  for (const MeshData* rock : {&a, &b}) {
    for (int axis : {0, 2}) {
      // For radius 0.5 the sideways reach must lie between 0.3 and 0.63; height is not checked.
      EXPECT_LE(rock->boundsMax[axis], 0.5f * 1.26f);
      EXPECT_GE(rock->boundsMax[axis], 0.5f * 0.6f);
    }
  }
}

TEST(MeshShape, GltfModelsAreRefusedNamingTheMesh) {
  test::TempDir dir;
  dir.Write("models/Boat.glb", "glTF");
  dir.Write("meshes/Boat.json", R"({"gltf": "models/Boat.glb"})");
  MeshFiles files(dir.Path());
  // Loading and building both sit inside the try, so the refusal may come from either step. An
  // exception of another type is not caught here and fails the test.
  try {
    BuildMeshData(*files.Load("meshes/Boat.json"), ArtRegistry(), dir.Path());
    FAIL() << "built a glTF model";
  } catch (const LoadError& error) {
    EXPECT_EQ("meshes/Boat.json", error.File());
    EXPECT_EQ("gltf", error.Field());
  }
}

// A description that must be refused, and the JSON key the error must blame.
struct BadMeshCase {
  std::string text;
  std::string field;
};

class BadMeshParameterTest : public ::testing::TestWithParam<BadMeshCase> {};

TEST_P(BadMeshParameterTest, IsRefusedNamingFileAndField) {
  MeshFiles files;
  try {
    files.Build("Bad", GetParam().text);
    FAIL() << "built " << GetParam().text;
  } catch (const LoadError& error) {
    EXPECT_EQ("meshes/Bad.json", error.File());
    EXPECT_EQ(GetParam().field, error.Field()) << error.what();
  }
}

// Besides wrong types and values out of range, this covers a key the generator does not take (a
// box with a radius), a limit set by another key (topRadius 2 over radius 1), a number given for a
// flag, and a vector with too few parts.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMeshParameterTest,
    ::testing::Values(BadMeshCase{R"({"generator": "teapot"})", "generator"},
                      BadMeshCase{R"({"generator": "box", "size": [1, 0, 1]})", "size"},
                      BadMeshCase{R"({"generator": "box", "size": 2})", "size"},
                      BadMeshCase{R"({"generator": "box", "radius": 2})", "radius"},
                      BadMeshCase{R"({"generator": "cylinder", "radius": -1})", "radius"},
                      BadMeshCase{R"({"generator": "cylinder", "height": "tall"})", "height"},
                      BadMeshCase{R"({"generator": "cylinder", "segments": 2.5})", "segments"},
                      BadMeshCase{R"({"generator": "sphere", "segments": 100000})", "segments"},
                      BadMeshCase{R"({"generator": "cone", "radius": 1, "topRadius": 2})", "topRadius"},
                      BadMeshCase{R"({"generator": "rock", "seed": -3})", "seed"},
                      BadMeshCase{R"({"generator": "dock", "broken": 1})", "broken"},
                      BadMeshCase{R"({"generator": "capsule", "offset": [0, 1]})", "offset"}));
