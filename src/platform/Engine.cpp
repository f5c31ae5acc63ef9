#include "platform/Engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/HeadlessPlatform.h"
#include "platform/base/CodeLocation.h"
#include "platform/base/DataFolder.h"
#include "platform/base/FolderLock.h"
#include "platform/services/KeyValueStore.h"
#include "platform/object/SceneObject.h"

namespace dw {
namespace {

constexpr double kMaxFrameDelta = 0.25;
constexpr int kMaxPhysicsStepsPerFrame = 8;

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      assets_(options_.assetsDir, registry_),
      scheduler_(clock_, failures_, registry_),
      random_(options_.seed),
      platform_(std::make_unique<HeadlessPlatform>()),
      world_(WorldServices{registry_, assets_, scheduler_, clock_, failures_, options_.assetsDir, this}) {
  if (options_.memoryMb) device_.SetSystemMemoryMb(*options_.memoryMb);
  device_.SetEditor(options_.editor);
  device_.SetTestKeys(options_.testKeys);
  // A refused file ends the run with exit code 2 once the frame is over
  failures_.SetOnRefused([this] { RequestQuit(2); });
}

Engine::~Engine() {
  Shutdown();
}

KeyValueStore& Engine::Store() {
  if (!store_) {
    if (!folderUsable_) folderUsable_ = DataFolder::Ensure(options_.dataDir);
    const std::filesystem::path file = options_.dataDir / "progress.db";
    if (*folderUsable_) store_ = KeyValueStore::Open(file);
    // The reason was logged above; the player keeps playing, from the saved progress when it can be read
    if (!store_) store_ = KeyValueStore::OpenInMemory(*folderUsable_ ? file : std::filesystem::path());
    if (!store_) throw std::runtime_error("no progress store can be opened, not even in memory");
    store_->SetOnWritten([this] { platform_->DataWritten(); });
    if (store_->InMemory()) {
      platform_->ShowNotice("Progress can't be saved here (see the log)", false);
    } else if (const auto& movedTo = store_->MovedAsideTo()) {
      platform_->ShowNotice("Saved progress could not be read, kept as " + movedTo->filename().string() +
                            "; a new game begins", true);
    }
  }
  return *store_;
}

void Engine::CloseStore() { store_.reset(); }

void Engine::SetPlatform(std::unique_ptr<Platform> platform) {
  if (!platform) Misuse("Engine.SetPlatform: pass a platform (HeadlessPlatform has no window)");
  platform_ = std::move(platform);
}

bool Engine::ProgressUnsaved() const { return store_ != nullptr && store_->InMemory(); }

Engine::FolderClaim Engine::ClaimDataFolder() {
  if (!folderUsable_) folderUsable_ = DataFolder::Ensure(options_.dataDir);
  if (!*folderUsable_) return FolderClaim::Unusable;
  if (folderLock_) return FolderClaim::Claimed;
  std::string error;
  switch (FolderLock::TryTake(options_.dataDir, folderLock_, error)) {
    case FolderLock::Outcome::InUse: return FolderClaim::InUse;
    // Nothing in a folder we can't write is at risk from a second copy; the store says that saving is off
    case FolderLock::Outcome::ReadOnly: return FolderClaim::Claimed;
    case FolderLock::Outcome::Failed:
      // Without a lock nothing can be cleaned up safely; the store then says whether saving works
      Log::Error("Could not lock the data folder: " + error);
      return FolderClaim::Unusable;
    case FolderLock::Outcome::Taken: break;
  }
  // Reached only when this call took the lock, so the temporaries are not those of another copy
  // holding the folder. A later call returns earlier, while folderLock_ is set, and so does not
  // sweep away files this run is writing.
  DataFolder::RemoveLeftoverTemporaries(options_.dataDir);
  return FolderClaim::Claimed;
}

size_t Engine::NextModuleTypeSlot() {
  static size_t next = 0;
  return next++;
}

EngineModule& Engine::AddModule(std::unique_ptr<EngineModule> module) {
  modules_.push_back(std::move(module));
  return *modules_.back();
}

void Engine::Boot() {
  if (booted_) return;
  // Set before the work, so a boot that fails is not tried again by the next RunFrame.
  booted_ = true;
  try {
    Scenes().ReadBuildList();
  } catch (const LoadError& error) {
    ReportRefused("build list", error);
    return;
  }
  SceneManager& scenes = Scenes();
  const std::vector<std::string>& build = scenes.BuildList();
  if (!options_.firstScene.empty() && std::find(build.begin(), build.end(), options_.firstScene) == build.end()) {
    std::string names;
    for (const std::string& name : build) names += (names.empty() ? "'" : ", '") + name + "'";
    Log::Error("Unknown first scene '" + options_.firstScene + "': the build list has " + names);
    RequestQuit(2);
    return;
  }
  const std::string first = options_.firstScene.empty() && !build.empty() ? build.front() : options_.firstScene;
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
  // The first non-zero code stays: calls with 0, 2 and 3 in that order leave 2.
  if (exitCode_ == 0) exitCode_ = exitCode;
}

// ---- frame loop ----

void Engine::RunFrame(double delta) {
  if (!booted_) Boot();
  if (shutDown_) return;
  delta = std::clamp(delta, 0.0, kMaxFrameDelta);
  // Counted like the game clock, which it equals until the game is first covered
  if (hostClockStarted_) hostTime_ += delta;
  hostClockStarted_ = true;
  if (covered_) {
    RunCoveredFrame();
    return;
  }
  clock_.BeginFrame(delta);
  input_.BeginFrame();
  // Step 1, input: the modules' sources (scripted input, the play bot), then the window's events
  for (auto& module : modules_) module->BeginFrame(*this);
  platform_->PumpEvents(inputQueue_, platformEvents_);
  DeliverInput();
  // Step 2: the UI's presses run here, out of the event pump, so a click sees the whole frame's input
  for (auto& module : modules_) module->DeliverUiPresses(*this);
  if (clock_.Frame() > 0) physicsAccumulator_ += delta;
  RunPhysics();
  world_.RunStarts();
  RunFrameTicks();
  scheduler_.RunDue();
  for (auto& module : modules_) module->LateFrame(*this);
  RunEndOfFrame();
}

bool Engine::PrepareNextFrame(double budgetSeconds) {
  // A covered frame completes no scene operation, so nothing is due while covered
  if (!booted_ || shutDown_ || covered_) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(std::max(budgetSeconds, 0.0)));
  // The progress store opens in a piece of its own before the first frame, not inside the frame that
  // first reads it; one that can't open is left to that frame, which says so as it always has
  if (!clock_.Started() && !store_ && !storeOpenedAhead_) {
    storeOpenedAhead_ = true;
    try {
      (void)Store();
    } catch (const std::exception&) {
    }
    return true;
  }
  const int64_t next = clock_.Started() ? clock_.Frame() + 1 : 0;
  if (Scenes().BuildAhead(next, budgetSeconds)) return true;
  // Then what the modules would make in the next drawn frame
  for (auto& module : modules_) {
    if (module->Prepare(*this, until)) return true;
  }
  return false;
}

void Engine::RunLoadingFrame() {
  if (shutDown_) return;
  for (auto& module : modules_) module->LoadingFrame(*this);
}

void Engine::RunCoveredFrame() {
  // The game's loop stands still: no physics, starts, ticks, routines or scene operations
  clock_.Hold();
  input_.BeginFrame();
  for (auto& module : modules_) module->BeginFrame(*this);
  platform_->PumpEvents(inputQueue_, platformEvents_);
  DeliverInput();
  for (auto& module : modules_) module->DeliverUiPresses(*this);
  for (auto& module : modules_) module->LateFrame(*this);
  for (auto& module : modules_) module->EndFrame(*this);
}

void Engine::DeliverInput() {
  // One set of pointer rules for every port; what a script or the bot says is the pointer as it stands
  if (!inputTap_) {
    pointerArbiter_.Deliver(inputQueue_, input_);
    return;
  }
  pointerArbiter_.Deliver(inputQueue_, input_, [this](const InputEvent& event) { inputTap_(event, covered_); });
}

void Engine::SetCovered(bool covered) {
  covered_ = covered;
  input_.SetCovered(covered);
}

void Engine::RunPhysics() {
  const float step = static_cast<float>(Clock::kPhysicsStep);
  int steps = 0;
  while (physicsAccumulator_ + 1e-9 >= Clock::kPhysicsStep && steps < kMaxPhysicsStepsPerFrame) {
    world_.ForEachTicking(World::Tick::Physics, [&](Component& c) {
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
  world_.ForEachTicking(World::Tick::Frame, [&](Component& c) {
    if (c.HasStarted()) Guard(c, "OnFrame", [&] { c.OnFrame(dt); });
  });
}

void Engine::RunEndOfFrame() {
  // Destroys come first, so objects dropped this frame are gone before a scene change due now
  // completes and before the modules' last step.
  world_.RunDestroys();
  Scenes().CompleteDue(clock_.Frame());
  for (auto& module : modules_) module->EndFrame(*this);
}

void Engine::SetApplicationPaused(bool paused) {
  // Unlike the ticks, this does not check HasStarted, so a component can hear of a pause before it
  // has started.
  world_.ForEachLiveComponent(
      [&](Component& c) { Guard(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}

void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  world_.Shutdown();
  for (auto& module : modules_) module->Shutdown(*this);
  // Asked only after the components and modules have had their last calls, as either may still
  // open the store. The scenes are dropped last, so they exist while the modules shut down.
  if (ProgressUnsaved()) {
    Log::Error("Progress was not saved: the data folder \"" + options_.dataDir.string() +
               "\" or its progress store could not be written (see above)");
  }
  world_.DropScenes();
}

}  // namespace dw
