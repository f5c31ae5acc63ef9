/*
 * Checks the data that rendering works from, such as colours, effect timing, puff vertices, trail
 * points and grid meshes, by reading components and geometry instead of drawn pixels. Tests with a
 * scene write its JSON into a TestHost, call Start, advance whole frames with Step and then look
 * the objects up by name with Root. Frames last 1/60 s, so durations in the scenes translate into
 * exact frame counts. The effect watcher reports through a global that the fixture resets before
 * each test. Shadow map sizing and the sea grid are called directly, without a host, and a table
 * of malformed assets closes the set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "platform/render/EffectGeometry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/Renderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/Sprite.h"
#include "platform/render/TrailRenderer.h"
#include "platform/object/Transform.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// The colour "#8b5a2b" of materials/Wood.json, each byte divided by 255: 0x8b is 139, which gives
// about 0.545. Change both together.
const Color kWood{0x8b / 255.0f, 0x5a / 255.0f, 0x2b / 255.0f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

/// What the watcher saw on the first frame tick after the effect stopped (it outlives the watcher).
struct StopSeen {
  // -1 means nothing noted yet; the watcher writes only while this is negative.
  int64_t frame = -1;
  bool objectStillThere = false;
};
StopSeen gStopSeen;

/// Sits after an effect on the same object and notes the frame tick on which the effect stopped.
class EffectWatcher : public Component {
 public:
  // Latches the first tick on which the effect is not playing and ignores later ones. An effect
  // that has not begun yet also counts as not playing, so the watched effect must already be
  // running at the watcher's first tick, as playOnStart and its place before the watcher ensure
  // here.
  void OnFrame(float) override {
    auto* effect = Owner().GetComponent<ParticleEffect>();
    if (gStopSeen.frame < 0 && effect != nullptr && !effect->IsPlaying()) {
      // Reaching this line at all shows that the object still exists in this tick; the flag stored
      // is whether its destruction has already been requested.
      gStopSeen = StopSeen{GetEngine().FrameCount(), Owner().IsDestroyRequested()};
    }
  }
};

// Throws for an unknown name instead of returning null, so a typo in a test ends with a clear
// message. The reference is good only while the object lives; a test that expects destruction
// wraps it in a Ref.
SceneObject& Root(TestHost& host, const std::string& name) {
  for (SceneObject* root : host.engine().Scenes().ActiveScene()->RootObjects()) {
    if (root->Name() == name) return *root;
  }
  throw std::logic_error("no root object " + name);
}

class RenderDataTest : public ::testing::Test {
 protected:
  // Writes the shared assets before each test but does not start the engine: a test first writes
  // its own scenes, then calls Start.
  void SetUp() override {
    gStopSeen = StopSeen{};
    host.WriteAsset("materials/Wood.json", R"({"color": "#8b5a2b"})");
    host.WriteAsset("materials/Leaf.json", R"({"color": [0.2, 0.8, 0.2]})");
    host.WriteAsset("meshes/Log.json", R"({"generator": "log", "radius": 0.2, "length": 1.5, "tint": [1, 0.5, 0]})");
  }

  // The callback registers EffectWatcher with the engine's registry, so that a scene file can name
  // it as a component type. gtest builds a new fixture, and with it a new host, for every test.
  TestHost host{[](Engine& e) { e.GetRegistry().AddComponent<EffectWatcher>("EffectWatcher"); }};
};

TEST(ShadowMapSize, IsThePresetsOrAboutATexelPerPixelOfTheSceneWhicheverIsSmaller) {
  struct Case {
    int preset;
    int width;
    int height;
    int expected;
  };
  // The expected sizes fit the longer side rounded up to a multiple of 256 and then capped by the
  // preset. 960 gives 1024, 720 gives 768, and 1024 stays while 1025 moves up to 1280. 2400 would
  // give 2560 but stops at the preset's 2048, and a 1x1 scene still gets 256.
  for (const Case& c : {Case{2048, 540, 960, 1024}, Case{2048, 1280, 720, 1280}, Case{1024, 405, 720, 768},
                        Case{2048, 1024, 512, 1024}, Case{2048, 1025, 600, 1280}, Case{512, 1920, 1080, 512},
                        Case{2048, 1920, 1080, 2048}, Case{2048, 1080, 2400, 2048}, Case{2048, 1, 1, 256}}) {
    EXPECT_EQ(c.expected, Renderer::ShadowMapSizeFor(c.preset, c.width, c.height))
        << c.preset << " for " << c.width << "x" << c.height;
  }
}

TEST_F(RenderDataTest, RenderersSharingAMaterialRecolourIndependently) {
  const std::string log = R"({"type": "MeshFilter", "fields": {"mesh": "meshes/Log.json"}})";
  host.WriteScenes({{"Main", R"({"objects": [
    {"name": "A", "components": [)" + log + R"(, {"type": "MeshRenderer", "fields": {"material": "materials/Wood.json"}}]},
    {"name": "B", "components": [)" + log + R"(, {"type": "MeshRenderer", "fields": {"material": "materials/Wood.json"}}]},
    {"name": "Tree", "components": [{"type": "MeshRenderer", "fields": {"materials": ["materials/Wood.json", "materials/Leaf.json"]}}]}
  ]})"}});
  host.Start();
  host.Step(1);
  auto& a = *Root(host, "A").GetComponent<MeshRenderer>();
  auto& b = *Root(host, "B").GetComponent<MeshRenderer>();
  // Has to hold before the recolouring below means anything: with two separate materials, B would
  // keep its colour even if SetColor wrote into the material itself.
  ASSERT_EQ(a.GetMaterial(), b.GetMaterial()) << "one material file is loaded once and shared";
  EXPECT_EQ(kWood, a.GetColor());

  a.SetColor(kRed);
  EXPECT_EQ(kRed, a.GetColor());
  EXPECT_EQ(kWood, b.GetColor()) << "the other renderer keeps its colour";
  EXPECT_EQ(kWood, a.GetMaterial()->color) << "the shared material is untouched";

  // A new material brings its own colour, replacing the one set before
  a.SetMaterial(host.engine().Assets().Load<Material>("materials/Leaf.json", LoadContext{}));
  EXPECT_EQ((Color{0.2f, 0.8f, 0.2f, 1.0f}), a.GetColor());

  auto& tree = *Root(host, "Tree").GetComponent<MeshRenderer>();
  // The Tree has two materials and so two slots, 0 and 1. Slot 2 is the first one past the end and
  // must throw, not return some default colour.
  ASSERT_EQ(2, tree.SlotCount());
  tree.SetColor(kRed, 1);
  EXPECT_EQ(kWood, tree.GetColor(0)) << "slots are recoloured one by one";
  EXPECT_EQ(kRed, tree.GetColor(1));
  EXPECT_THROW(tree.GetColor(2), std::logic_error);

  const Mesh& mesh = *Root(host, "A").GetComponent<MeshFilter>()->GetMesh();
  EXPECT_EQ("log", mesh.Generator());
  EXPECT_FLOAT_EQ(1.5f, mesh.Number("length", 0.0f));
  // Log.json has no "segments", so the fallback passed as the second argument comes back. The
  // fallback covers absent keys only: "tint" is present with the wrong type and throws.
  EXPECT_FLOAT_EQ(3.0f, mesh.Number("segments", 3.0f));
  EXPECT_THROW(mesh.Number("tint", 0.0f), std::logic_error) << "a list is not read as a number";
}

TEST_F(RenderDataTest, EffectStopsAfterItsDurationAndItsObjectGoesAtTheEndOfThatFrame) {
  host.WriteScenes({{"Main", R"({"objects": [{"name": "Burst", "components": [
    {"type": "ParticleEffect", "fields": {"playOnStart": true, "destroyOnStop": true, "duration": 0.5, "color": "#ffcc00"}},
    {"type": "EffectWatcher"}]}]})"}});
  host.Start();
  host.Step(2);
  // A Ref and not a plain reference, because the object is destroyed during the loop below and the
  // Ref then tests false.
  Ref<SceneObject> burst(&Root(host, "Burst"));
  ASSERT_TRUE(burst->GetComponent<ParticleEffect>()->IsPlaying()) << "played at its start, on frame 1 (1/60 s)";

  int64_t lastFrameAlive = 0;
  // The count is noted before each step, so when the step to frame 31 destroys the object,
  // lastFrameAlive is still 30. The limit of 100 frames ends the loop if the object is never
  // destroyed.
  while (burst && host.engine().FrameCount() < 100) {
    lastFrameAlive = host.engine().FrameCount();
    host.Step(1);
  }
  EXPECT_FALSE(burst) << "destroyed once it stopped";
  EXPECT_EQ(30, lastFrameAlive) << "frame 30 is 0.483 s after the start, frame 31 0.5 s (60 frames a second)";
  EXPECT_EQ(31, gStopSeen.frame) << "stopped on frame 31";
  // The watcher comes after the effect on the same object, so it ticks in frame 31 once the effect
  // has stopped. Destruction waits for the end of the frame, which lets that tick run.
  EXPECT_TRUE(gStopSeen.objectStillThere) << "later ticks of that frame still see the object, marked for destroy";
}

TEST_F(RenderDataTest, StoppedEffectStopsOnlyWhenToldAndWithoutDestroyKeepsItsObject) {
  host.WriteScenes({{"Main", R"({"objects": [
    {"name": "Smoke", "components": [{"type": "ParticleEffect", "fields": {"playOnStart": true, "looping": true, "duration": 0.1}}]},
    {"name": "Dust", "components": [{"type": "ParticleEffect", "fields": {"duration": 0.1}}]}]})"}});
  host.Start();
  // 30 frames are 0.5 s, five times the duration of 0.1 s, so an effect that did not loop would
  // have ended long before.
  host.Step(30);
  auto& smoke = *Root(host, "Smoke").GetComponent<ParticleEffect>();
  auto& dust = *Root(host, "Dust").GetComponent<ParticleEffect>();
  EXPECT_TRUE(smoke.IsPlaying()) << "a looping effect outlives its duration";
  EXPECT_FALSE(dust.IsPlaying()) << "playOnStart is off by default";
  smoke.Stop();
  dust.Play();
  // 3 frames are 0.05 s, within Dust's 0.1 s. The 5 frames after that bring it to 8, about 0.133
  // s, which is past its end.
  host.Step(3);
  EXPECT_TRUE(dust.IsPlaying());
  host.Step(5);
  EXPECT_FALSE(smoke.IsPlaying());
  EXPECT_FALSE(dust.IsPlaying());
  // Dust leaves destroyOnStop out, so ending by its duration must not mark the object.
  EXPECT_FALSE(Root(host, "Dust").IsDestroyRequested());
}

// A lighter quality level draws a share of each effect's puffs; the ones it keeps are the same puffs
TEST_F(RenderDataTest, ParticleDensityThinsTheSamePuffsAndKeepsAtLeastOne) {
  host.WriteScenes({{"Main", R"({"objects": [
    {"name": "Smoke", "components": [{"type": "ParticleEffect", "fields": {"playOnStart": true, "looping": true, "duration": 2}}]}]})"}});
  host.Start();
  host.Step(20);
  const auto& smoke = *Root(host, "Smoke").GetComponent<ParticleEffect>();
  const Billboard camera;
  std::vector<EffectVertex> full;
  // Appends the vertices to the list it is given and returns the number of puffs, not of vertices.
  // At density 1 this is the full set that the thinned draws are compared with.
  const int all = AddParticlePuffs(smoke, camera, full, 1.0f);
  ASSERT_GT(all, 4);
  // The same number of vertices for each puff is what allows the loops below to step from puff to
  // puff by perPuff.
  ASSERT_EQ(0u, full.size() % static_cast<size_t>(all));
  const size_t perPuff = full.size() / static_cast<size_t>(all);
  // Holds the position of each puff's first vertex, as a key to recognise the puff by. Lookups
  // compare floats exactly, so a thinned draw has to place the puffs it keeps at the very same
  // coordinates, not just near them.
  std::set<std::tuple<float, float, float>> fullCentres;
  for (size_t i = 0; i < full.size(); i += perPuff) {
    fullCentres.insert({full[i].position.x, full[i].position.y, full[i].position.z});
  }
  struct Case {
    float density;
    int most;
  };
  // The limits are the share rounded up: with 5 puffs, density 0.5 allows (5 + 1) / 2 = 3 and 0.25
  // allows (5 + 3) / 4 = 2. At density 0 the lower and upper limits meet at exactly 1.
  for (const Case& c : {Case{0.5f, (all + 1) / 2}, Case{0.25f, (all + 3) / 4}, Case{0.0f, 1}}) {
    std::vector<EffectVertex> thin;
    const int drawn = AddParticlePuffs(smoke, camera, thin, c.density);
    EXPECT_GE(drawn, 1) << "density " << c.density;
    EXPECT_LE(drawn, c.most) << "density " << c.density;
    EXPECT_EQ(static_cast<size_t>(drawn) * perPuff, thin.size());
    for (size_t i = 0; i < thin.size(); i += perPuff) {
      EXPECT_TRUE(fullCentres.count({thin[i].position.x, thin[i].position.y, thin[i].position.z}))
          << "a puff kept at density " << c.density << " is one of the full set";
    }
  }
}

// A bigger burst flies the same puffs further out and draws them bigger
TEST_F(RenderDataTest, ABurstsSizeScalesHowFarAndHowBigItsPuffsGo) {
  // Both bursts share a position and start together, which gives them equal seeds. Small leaves
  // size out, so the factor of 2 checked below takes the default size to be 1.
  host.WriteScenes({{"Main", R"({"objects": [
    {"name": "Small", "position": [1, 2, 3], "components": [{"type": "ParticleEffect", "fields": {"playOnStart": true, "duration": 2}}]},
    {"name": "Big", "position": [1, 2, 3], "components": [{"type": "ParticleEffect", "fields": {"playOnStart": true, "duration": 2, "size": 2}}]}]})"}});
  host.Start();
  host.Step(10);
  const auto& small = *Root(host, "Small").GetComponent<ParticleEffect>();
  const auto& big = *Root(host, "Big").GetComponent<ParticleEffect>();
  ASSERT_EQ(small.Seed(), big.Seed()) << "two bursts played at one place and frame are the same puffs";
  const Billboard camera;
  std::vector<EffectVertex> a;
  std::vector<EffectVertex> b;
  const int puffs = AddParticlePuffs(small, camera, a, 1.0f);
  ASSERT_GT(puffs, 4);
  // Equal counts, and then equal vertex totals, are needed because the loop compares puff by puff
  // at the same index in both lists.
  ASSERT_EQ(puffs, AddParticlePuffs(big, camera, b, 1.0f));
  ASSERT_EQ(a.size(), b.size());
  const size_t perPuff = a.size() / static_cast<size_t>(puffs);
  const Vec3 origin(1.0f, 2.0f, 3.0f);
  for (size_t i = 0; i < a.size(); i += perPuff) {
    Vec3 centreA(0.0f);
    Vec3 centreB(0.0f);
    // The mean of a puff's vertices is its centre. Its distance from the burst's position shows
    // how far the puff flew, and the first vertex's distance from it shows how big the puff is;
    // both must double.
    for (size_t k = 0; k < perPuff; ++k) {
      centreA += a[i + k].position / static_cast<float>(perPuff);
      centreB += b[i + k].position / static_cast<float>(perPuff);
    }
    EXPECT_NEAR(glm::length(centreB - origin), 2.0f * glm::length(centreA - origin), 1e-3f);
    EXPECT_NEAR(glm::length(b[i].position - centreB), 2.0f * glm::length(a[i].position - centreA), 1e-3f);
  }
}

// The open sea: fine cells in the middle, wider ones outside, and no corner of a cell on another's edge
TEST(SeaGrid, IsACrackFreeLatticeFineInTheMiddleAndFarReaching) {
  const float step = 4.0f;
  // As the checks below show, the arguments are the cell size, the half width of the fine middle
  // and the half width of the whole sea: fine lines run from -40 to 40 and the edges lie at -184
  // and 184.
  const MeshData sea = BuildSeaGrid(step, 40.0f, 184.0f);
  std::set<float> xs;
  for (const MeshVertex& v : sea.vertices) {
    xs.insert(v.position.x);
    EXPECT_EQ(0.0f, v.position.y);
    // std::remainder measures to the nearest multiple, so a corner at 3.9999 reads as about
    // -0.0001. std::fmod would give 3.9999 and fail it.
    EXPECT_NEAR(0.0f, std::remainder(v.position.x, step), 1e-3f) << "every corner on the lattice, so waves never slide";
    EXPECT_NEAR(0.0f, std::remainder(v.position.z, step), 1e-3f);
  }
  // A full grid of lines across (no T-joints): every x line meets every z line exactly once
  EXPECT_EQ(xs.size() * xs.size(), sea.vertices.size());
  // n lines a side make (n - 1) squared cells, each of two triangles, hence 6 indices a cell.
  EXPECT_EQ((xs.size() - 1) * (xs.size() - 1) * 6, sea.indices.size());
  EXPECT_FLOAT_EQ(-184.0f, *xs.begin());
  EXPECT_FLOAT_EQ(184.0f, *xs.rbegin());
  // Multiples of 4 are exact in float, so the loop really reaches 40 and the exact lookup in the
  // set can succeed.
  for (float x = -40.0f; x <= 40.0f; x += step) EXPECT_TRUE(xs.count(x)) << x << " m is a fine line";
  float last = 40.0f;
  float gap = step;
  // A std::set runs in ascending order, so this walks outwards from 40 on the positive side. Each
  // gap becomes the minimum for the next one, starting from the fine step.
  for (float x : xs) {
    if (x <= 40.0f) continue;
    EXPECT_GE(x - last, gap - 1e-3f) << "cells only widen outwards";
    gap = x - last;
    last = x;
  }
  // The limit is 8100 triangles. An even grid would have 368 / 4 = 92 cells a side and 2 * 92 * 92
  // = 16928 triangles, half of which is 8464, so the limit is slightly stricter than half.
  EXPECT_LT(sea.indices.size() / 3, 90u * 90u * 2u / 2u) << "under half the triangles of an even 4 m grid";
}

TEST_F(RenderDataTest, TrailKeepsRecentPositionsWhileEmitting) {
  host.WriteScenes({{"Main", R"({"objects": [{"name": "Axe", "components": [
    {"type": "TrailRenderer", "fields": {"time": 0.1, "color": [1, 1, 1, 0.5], "width": 0.2}},
    {"type": "Outline", "fields": {"color": "#00ff00", "width": 3}}]}]})"}});
  host.Start();
  host.Step(1);
  SceneObject& axe = Root(host, "Axe");
  auto& trail = *axe.GetComponent<TrailRenderer>();
  EXPECT_FLOAT_EQ(3.0f, axe.GetComponent<Outline>()->Width());
  trail.SetEmitting(true);
  for (int i = 0; i < 4; ++i) {
    // Moved before the step, so that the frame records the new position. Four frames last about
    // 0.067 s, less than the trail's 0.1 s, so all four points are still there afterwards, the
    // newest at the back.
    axe.transform.SetPosition(Vec3(static_cast<float>(i), 0.0f, 0.0f));
    host.Step(1);
  }
  EXPECT_EQ(4u, trail.Points().size());
  EXPECT_EQ(Vec3(3.0f, 0.0f, 0.0f), trail.Points().back().position);
  trail.SetEmitting(false);
  // 12 frames are 0.2 s, twice the lifetime of a point, and with emitting off no new ones replace
  // those that expire.
  host.Step(12);
  EXPECT_TRUE(trail.Points().empty()) << "points fade after 0.1 s";
  trail.SetEmitting(true);
  host.Step(2);
  // Two frames pass but only the first adds a point, as the second finds the object in the same
  // place. The point is far younger than 0.1 s, so it has not faded either.
  EXPECT_EQ(1u, trail.Points().size()) << "an object standing still adds no point";
  trail.Clear();
  EXPECT_TRUE(trail.Points().empty());
}

struct BadAsset {
  std::string kind;
  std::string path;
  std::string text;
  std::string field;
};

class BadRenderAssetTest : public ::testing::TestWithParam<BadAsset> {};

TEST_P(BadRenderAssetTest, IsRefusedNamingFileAndField) {
  const BadAsset& bad = GetParam();
  TestHost host;
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  host.Start();
  // Written after Start and loaded by hand, so the error comes straight from Load and not from
  // starting a scene.
  host.WriteAsset(bad.path, bad.text);
  AssetCache& assets = host.engine().Assets();
  try {
    // A kind that matches none of these loads nothing and ends in FAIL, so a misspelt entry in the
    // table cannot pass unnoticed.
    if (bad.kind == "mesh") assets.Load<Mesh>(bad.path, LoadContext{});
    if (bad.kind == "material") assets.Load<Material>(bad.path, LoadContext{});
    if (bad.kind == "sprite") assets.Load<Sprite>(bad.path, LoadContext{});
    FAIL() << "accepted " << bad.text;
  } catch (const LoadError& error) {
    // The error must carry the asset path just as it was given to Load, relative to the assets,
    // while the quality preset tests expect the full file path.
    EXPECT_EQ(bad.path, error.File());
    EXPECT_EQ(bad.field, error.Field()) << error.what();
  }
}

// Some entries are well-formed JSON whose values clash: H names both a model and a generator, and
// the error goes to gltf. Among the materials, "#8b5a2" is one hex digit short and the list [1, 2,
// 0] has a channel above 1. A missing model or image is blamed on the field that refers to it, in
// the file that was being loaded.
INSTANTIATE_TEST_SUITE_P(
    Files, BadRenderAssetTest,
    ::testing::Values(BadAsset{"mesh", "meshes/A.json", R"(["log"])", ""},
                      BadAsset{"mesh", "meshes/B.json", R"({"radius": 1})", "generator"},
                      BadAsset{"mesh", "meshes/C.json", R"({"generator": 4})", "generator"},
                      BadAsset{"mesh", "meshes/D.json", R"({"generator": "log", "radius": {"min": 1}})", "radius"},
                      BadAsset{"mesh", "meshes/E.json", R"({"generator": "log", "sides": [1, 2, 3, 4, 5]})", "sides"},
                      BadAsset{"mesh", "meshes/F.json", R"({"gltf": "models/none.glb"})", "gltf"},
                      BadAsset{"mesh", "meshes/G.json", R"({"gltf": "../outside.glb"})", "gltf"},
                      BadAsset{"mesh", "meshes/H.json", R"({"gltf": "a.glb", "generator": "log"})", "gltf"},
                      BadAsset{"material", "materials/A.json", R"({"color": "#8b5a2"})", "color"},
                      BadAsset{"material", "materials/B.json", R"({"color": [1, 2, 0]})", "color"},
                      BadAsset{"material", "materials/C.json", R"({"colour": "#8b5a2b"})", "colour"},
                      BadAsset{"sprite", "sprites/A.json", R"({"color": "#ffffff"})", "icon"},
                      BadAsset{"sprite", "sprites/B.json", R"({"icon": "wood", "image": "sprites/none.png"})", "image"},
                      BadAsset{"sprite", "sprites/C.json", R"({"icon": "wood", "color": "red"})", "color"},
                      BadAsset{"sprite", "sprites/D.json", R"({"icon": "wood", "size": 3})", "size"}));

}  // namespace
}  // namespace dw::test
