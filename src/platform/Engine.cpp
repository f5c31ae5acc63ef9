#include "platform/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/HeadlessPlatform.h"
#include "platform/base/DataFolder.h"
#include "platform/base/JsonFile.h"
#include "platform/services/KeyValueStore.h"
#include "platform/object/ObjectBuilder.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/SceneObject.h"

namespace dw {
namespace {

constexpr double kMaxFrameDelta = 0.25;
constexpr int kMaxPhysicsStepsPerFrame = 8;

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      assets_(options_.assetsDir, registry_),
      scheduler_(clock_),
      random_(options_.seed),
      platform_(std::make_unique<HeadlessPlatform>()),
      world_(*this) {
  if (options_.memoryMb) device_.SetSystemMemoryMb(*options_.memoryMb);
  device_.SetEditor(options_.editor);
  // Templates are checked whole when first loaded: a bad one is refused before any copy exists
  assets_.SetLoader(typeid(ObjectTemplate), [this](const std::filesystem::path& file, const std::string& path) {
    auto objectTemplate = std::make_shared<ObjectTemplate>(ReadJsonFile(file, path));
    ObjectBuilder(*this, path).BuildTemplate(*objectTemplate);
    return std::shared_ptr<Asset>(objectTemplate);
  });
}

Engine::~Engine() {
  Shutdown();
}

KeyValueStore& Engine::Store() {
  if (!store_) {
    DataFolder::Ensure(options_.dataDir);
    store_ = KeyValueStore::Open(options_.dataDir / "progress.db");
  }
  return *store_;
}

void Engine::SetPlatform(std::unique_ptr<Platform> platform) {
  if (!platform) throw std::logic_error("Engine.SetPlatform: pass a platform (HeadlessPlatform has no window)");
  platform_ = std::move(platform);
}

EngineModule& Engine::AddModule(std::unique_ptr<EngineModule> module) {
  modules_.push_back(std::move(module));
  return *modules_.back();
}

void Engine::Boot() {
  if (booted_) return;
  booted_ = true;
  try {
    Scenes().ReadBuildList();
  } catch (const LoadError& error) {
    ReportRefused("build list", error);
    return;
  }
  SceneManager& scenes = Scenes();
  const std::string first =
      options_.firstScene.empty() && !scenes.BuildList().empty() ? scenes.BuildList().front() : options_.firstScene;
  scenes.LoadFirstScene(first);
  for (auto& hook : bootHooks_) {
    try {
      hook(*this);
    } catch (const std::exception& error) {
      Log::Error(std::string("Error in boot hook: ") + error.what());
    }
  }
}

void Engine::RequestQuit(int exitCode) {
  quitRequested_ = true;
  if (exitCode_ == 0) exitCode_ = exitCode;
}

void Engine::ReportRefused(const std::string& what, const std::exception& error) {
  Log::Error("Refused " + what + ": " + error.what());
  refusedAsset_ = true;
  RequestQuit(2);
}

void Engine::LogFailure(const Component& component, const char* call, const std::string& reason) const {
  const std::string where = component.owner_ ? component.owner_->Path() : std::string("?");
  Log::Error("Error in " + component.TypeLabel() + "." + call + " on '" + where + "': " + reason);
}

// ---- frame loop ----

void Engine::RunFrame(double delta) {
  if (!booted_) Boot();
  if (shutDown_) return;
  delta = std::clamp(delta, 0.0, kMaxFrameDelta);
  clock_.BeginFrame(delta);
  input_.BeginFrame();
  // Step 1, input: the modules' sources (scripted input, the play bot), then the window's events
  for (auto& module : modules_) module->BeginFrame(*this);
  platform_->PumpEvents(*this);
  if (clock_.Frame() > 0) physicsAccumulator_ += delta;
  RunPhysics();
  world_.RunStarts();
  RunFrameTicks();
  scheduler_.RunDue();
  for (auto& module : modules_) module->LateFrame(*this);
  RunEndOfFrame();
}

void Engine::RunPhysics() {
  const float step = static_cast<float>(Clock::kPhysicsStep);
  int steps = 0;
  while (physicsAccumulator_ + 1e-9 >= Clock::kPhysicsStep && steps < kMaxPhysicsStepsPerFrame) {
    world_.ForEachLiveComponent([&](Component& c) {
      if (c.HasStarted()) Guard(c, "OnPhysicsTick", [&] { c.OnPhysicsTick(step); });
    });
    for (auto& module : modules_) module->PhysicsStep(*this, step);
    clock_.CountPhysicsStep();
    scheduler_.AfterPhysicsStep();
    physicsAccumulator_ -= Clock::kPhysicsStep;
    ++steps;
  }
  // Past the cap the time is dropped rather than owed to later frames
  if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = std::min(physicsAccumulator_, Clock::kPhysicsStep);
}

void Engine::RunFrameTicks() {
  const float dt = clock_.DeltaTime();
  world_.ForEachLiveComponent([&](Component& c) {
    if (c.HasStarted()) Guard(c, "OnFrame", [&] { c.OnFrame(dt); });
  });
}

void Engine::RunEndOfFrame() {
  world_.RunDestroys();
  Scenes().CompleteDue(clock_.Frame());
  for (auto& module : modules_) module->EndFrame(*this);
}

void Engine::SetApplicationPaused(bool paused) {
  world_.ForEachLiveComponent(
      [&](Component& c) { Guard(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}

void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  world_.Shutdown();
  for (auto& module : modules_) module->Shutdown(*this);
  world_.DropScenes();
}

}  // namespace dw
