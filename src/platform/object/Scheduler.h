#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Ref.h"
#include "platform/object/Routine.h"

namespace dw {

class Clock;
class Component;
class FailurePolicy;
class Registry;

/// Runs timed routines and delayed calls by operation name for the components of one World: waits
/// read `clock`, operations by name are looked up in `registry`, and what a step throws costs what
/// `failures` says.
class Scheduler {
 public:
  Scheduler(const Clock& clock, FailurePolicy& failures, const Registry& registry)
      : clock_(&clock), failures_(&failures), registry_(&registry) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Starts a routine owned by `owner`; its first step runs before this returns.
  RoutineHandle Start(Component& owner, Routine routine, const char* name);
  /// Stops a routine; it never resumes again. Unknown or finished handles are ignored.
  void Stop(RoutineHandle handle);
  /// Stops every routine of a component.
  void StopAll(const Component& owner);
  /// Whether the routine is still running.
  bool IsRunning(RoutineHandle handle) const;

  /// Calls the named operation of `owner` after `delaySeconds` (at the earliest on the next frame).
  void Invoke(Component& owner, std::string name, double delaySeconds);
  /// Cancels pending delayed calls of `owner`, all of them or those of one name.
  void CancelInvoke(const Component& owner, std::string_view name = {});
  /// Whether a delayed call of that name is pending for `owner`.
  bool IsInvoking(const Component& owner, std::string_view name) const;

  /// Resumes routines waiting for the physics step that just ran.
  void AfterPhysicsStep();
  /// Resumes routines and runs delayed calls that are due this frame.
  void RunDue();
  /// Number of routines that are running.
  size_t RoutineCount() const;

  /// Current clock, for the waits.
  double Now() const;
  int64_t Frame() const;
  int64_t PhysicsStep() const;

 private:
  struct Entry {
    uint64_t id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    const char* name = nullptr;
    bool stopped = false;
    bool running = false;
  };
  struct DelayedCall {
    Ref<Component> owner;
    std::string name;
    double dueTime = 0.0;
    int64_t requestFrame = 0;
    bool cancelled = false;
  };

  void Resume(Entry& entry);
  void Reap();
  bool IsDue(const RoutineWait& wait, bool physicsPhase) const;

  const Clock* clock_ = nullptr;
  FailurePolicy* failures_ = nullptr;
  const Registry* registry_ = nullptr;
  std::vector<std::unique_ptr<Entry>> routines_;
  std::vector<DelayedCall> calls_;
  uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace dw
