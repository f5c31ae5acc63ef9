// Physics timings: one step of a busy world, and one sphere sweep through it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/base/Log.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace {

constexpr float kFixedDelta = 0.02f;

// A world like an island's: 60 static colliders on a ground, 40 moving bodies and 20 triggers
std::string BusyWorld() {
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back({{"name", "Ground"},
                     {"position", {0, -0.5, 0}},
                     {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {60, 1, 60}}}}}}}});
  // 59 more static colliders: trees, rocks and walls on a grid
  for (int i = 0; i < 59; ++i) {
    const float x = static_cast<float>(i % 8) * 6.0f - 21.0f;
    const float z = static_cast<float>(i / 8) * 6.0f - 21.0f;
    nlohmann::json collider = i % 3 == 0
        ? nlohmann::json{{"type", "CapsuleCollider"}, {"fields", {{"radius", 0.4}, {"height", 3}}}}
        : nlohmann::json{{"type", "BoxCollider"}, {"fields", {{"size", {1, 1, 1}}}}};
    objects.push_back({{"name", "Static" + std::to_string(i)},
                       {"position", {x, 0.5, z}},
                       {"components", {collider}}});
  }
  // 40 dynamic bodies: crates and balls dropped among them, still falling and settling as the steps run
  for (int i = 0; i < 40; ++i) {
    const float x = static_cast<float>(i % 8) * 6.0f - 18.0f;
    const float z = static_cast<float>(i / 8) * 6.0f - 18.0f;
    nlohmann::json collider = i % 2 == 0 ? nlohmann::json{{"type", "BoxCollider"}}
                                         : nlohmann::json{{"type", "SphereCollider"}};
    objects.push_back({{"name", "Body" + std::to_string(i)},
                       {"position", {x, 1.0 + (i % 4), z}},
                       {"components", {collider, {{"type", "RigidBody"}}}}});
  }
  // 20 triggers: pick-up zones, some of them overlapping bodies
  for (int i = 0; i < 20; ++i) {
    const float x = static_cast<float>(i % 5) * 9.0f - 18.0f;
    const float z = static_cast<float>(i / 5) * 9.0f - 18.0f;
    objects.push_back({{"name", "Trigger" + std::to_string(i)},
                       {"position", {x, 1, z}},
                       {"components", {{{"type", "SphereCollider"}, {"fields", {{"radius", 2.5}, {"isTrigger", true}}}}}}});
  }
  return nlohmann::json{{"objects", objects}}.dump();
}

// An engine with the busy world loaded and settled for a second
struct BusyEngine {
  std::filesystem::path folder;
  std::unique_ptr<dw::Engine> engine;

  BusyEngine() {
    dw::Log::SetEcho(false);
    folder = std::filesystem::temp_directory_path() / ("driftwood-physics-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "scenes");
    std::ofstream(folder / "scenes/build.json") << R"({"scenes": ["Busy"]})";
    std::ofstream(folder / "scenes/Busy.json") << BusyWorld();
    dw::EngineOptions options;
    options.assetsDir = folder;
    options.dataDir = folder / "data";
    engine = std::make_unique<dw::Engine>(options);
    dw::InstallPlatform(*engine);
    engine->Boot();
    for (int i = 0; i < 50; ++i) engine->RunFrame();
  }
  ~BusyEngine() {
    engine->Shutdown();
    engine.reset();
    std::filesystem::remove_all(folder);
  }
};

// One fixed physics step of the whole world: placements read, simulation, write-back, contact reports
void BM_PhysicsStep60Static40Bodies20Triggers(benchmark::State& state) {
  BusyEngine busy;
  dw::PhysicsWorld& physics = dw::Physics(*busy.engine);
  for (auto _ : state) physics.PhysicsStep(*busy.engine, kFixedDelta);
}
BENCHMARK(BM_PhysicsStep60Static40Bodies20Triggers)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One sweep like the slasher's: a sphere of 1 m radius swept 1 m ahead of a player between a rock and a tree
void BM_SphereSweepInBusyWorld(benchmark::State& state) {
  BusyEngine busy;
  dw::PhysicsWorld& physics = dw::Physics(*busy.engine);
  size_t hits = 0;
  for (auto _ : state) {
    auto found = physics.SphereCastAll(dw::Vec3(-12.0f, 1.0f, -16.5f), 1.0f, dw::Vec3(1.0f, 0.0f, 0.0f), 1.0f);
    hits = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_SphereSweepInBusyWorld)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// N colliders on one body join the world and leave it again: the cost should grow with N, not N squared
void BM_CollidersOfOneBodyJoinAndLeave(benchmark::State& state) {
  BusyEngine busy;
  dw::PhysicsWorld& physics = dw::Physics(*busy.engine);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Far above the busy world, so nothing but joining and leaving is timed
    dw::SceneObject& crowd = busy.engine->CreateObject("Crowd");
    crowd.transform.SetPosition(dw::Vec3(0.0f, 1000.0f, 0.0f));
    crowd.AddComponent<dw::RigidBody>().useGravity = false;
    std::vector<dw::BoxCollider*> colliders;
    for (int i = 0; i < count; ++i) colliders.push_back(&crowd.AddComponent<dw::BoxCollider>());
    physics.PhysicsStep(*busy.engine, kFixedDelta);
    for (dw::BoxCollider* collider : colliders) collider->SetEnabled(false);
    physics.PhysicsStep(*busy.engine, kFixedDelta);
    state.PauseTiming();
    busy.engine->Destroy(crowd);
    busy.engine->RunFrame();
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_CollidersOfOneBodyJoinAndLeave)->RangeMultiplier(4)->Range(256, 16384)->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
