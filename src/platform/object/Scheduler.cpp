/*
 * Runs coroutines and delayed named calls from two entry points, AfterPhysicsStep and RunDue. A
 * co_await records its condition in the promise's wait; a later pass tests it with IsDue and
 * continues the coroutine through Resume. Stopping only marks an entry, and Reap destroys marked
 * ones once depth_ shows that no step is on the stack. Delayed calls are likewise marked first and
 * erased at the end of RunDue, so code run by a pass can start, stop, invoke or cancel while the
 * lists are being walked.
 */
#include "platform/object/Scheduler.h"

#include <algorithm>

#include "platform/base/CodeLocation.h"
#include "platform/seams/Clock.h"
#include "platform/object/Component.h"
#include "platform/object/FailurePolicy.h"
#include "platform/base/Log.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"

namespace dw {
namespace {

// Tolerance for rounding in time sums: a clock at 0.7999999999999999 still satisfies a due time of
// 0.8.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

// ---- waits ----

void WaitSeconds::await_suspend(Routine::Handle handle) const {
  RoutineWait& wait = handle.promise().wait;
  Scheduler& scheduler = *handle.promise().scheduler;
  wait.kind = RoutineWait::Kind::Seconds;
  wait.dueTime = scheduler.Now() + seconds;
  // The frame is kept beside the due time, so even a wait of 0 seconds lasts until a later frame.
  wait.sinceFrame = scheduler.Frame();
}

void WaitFrame::await_suspend(Routine::Handle handle) const {
  RoutineWait& wait = handle.promise().wait;
  wait.kind = RoutineWait::Kind::Frame;
  wait.sinceFrame = handle.promise().scheduler->Frame();
}

void WaitUntil::await_suspend(Routine::Handle handle) {
  RoutineWait& wait = handle.promise().wait;
  wait.kind = RoutineWait::Kind::Until;
  wait.sinceFrame = handle.promise().scheduler->Frame();
  // The condition moves into the promise, where IsDue can call it on later frames. The heap copy
  // is then freed and the pointer cleared, so one awaiter can suspend only once.
  wait.condition = std::move(*condition);
  delete condition;
  condition = nullptr;
}

void WaitPhysicsStep::await_suspend(Routine::Handle handle) const {
  RoutineWait& wait = handle.promise().wait;
  wait.kind = RoutineWait::Kind::PhysicsStep;
  wait.sincePhysicsStep = handle.promise().scheduler->PhysicsStep();
}

// ---- scheduler ----

Scheduler::~Scheduler() {
  for (auto& entry : routines_) {
    // Reap clears the handles it destroys, so only frames still held are destroyed here.
    if (entry->handle) entry->handle.destroy();
  }
}

double Scheduler::Now() const { return clock_->Time(); }
int64_t Scheduler::Frame() const { return clock_->Frame(); }
int64_t Scheduler::PhysicsStep() const { return clock_->PhysicsStep(); }

RoutineHandle Scheduler::Start(Component& owner, Routine routine, const char* name) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  // Must be set before the first step, because the waits reach the clock through the promise.
  handle.promise().scheduler = this;
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->handle = handle;
  entry->owner = &owner;
  entry->ownerRef = Ref<Component>(&owner);
  entry->name = name;
  Entry& started = *entry;
  routines_.push_back(std::move(entry));
  // The id is copied out now because a routine that finishes in its first step may be reaped
  // before the return.
  const RoutineHandle result{started.id};
  // The first step runs inside the starting call
  Resume(started);
  if (depth_ == 0) Reap();
  return result;
}

void Scheduler::Resume(Entry& entry) {
  // The running flag blocks re-entry, as resuming a coroutine that is not suspended is undefined
  // behaviour.
  if (entry.stopped || entry.running || !entry.handle || entry.handle.done()) return;
  // Clears the old wait, so a stale condition cannot make the routine due again; each new co_await
  // fills it in afresh.
  entry.handle.promise().wait = RoutineWait{};
  entry.running = true;
  // While depth_ is above zero, Stop, StopAll and nested Start calls made by the step leave
  // reaping for later.
  ++depth_;
  entry.handle.resume();
  --depth_;
  entry.running = false;
  auto& promise = entry.handle.promise();
  if (promise.exception) {
    std::string reason = "unknown exception";
    try {
      std::rethrow_exception(promise.exception);
    } catch (const std::exception& error) {
      reason = error.what();
    } catch (...) {
    }
    promise.exception = nullptr;
    // The step may have outlived its owner; the failure is then only logged, since the policy
    // needs a component.
    if (Component* owner = entry.ownerRef.Get()) {
      failures_->LogFailure(*owner, entry.name, reason);
    } else {
      Log::Error(std::string("Error in routine ") + entry.name + ": " + reason);
    }
    entry.stopped = true;
  }
  if (entry.handle.done()) entry.stopped = true;
}

void Scheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (auto& entry : routines_) {
    // A routine may stop itself here: the mark takes effect at once, but its frame survives until
    // the step has returned.
    if (entry->id == handle.id) entry->stopped = true;
  }
  if (depth_ == 0) Reap();
}

void Scheduler::StopAll(const Component& owner) {
  bool any = false;
  for (auto& entry : routines_) {
    // Compares the stored address, so the match does not depend on ownerRef still resolving.
    if (entry->owner == &owner && !entry->stopped) {
      entry->stopped = true;
      any = true;
    }
  }
  if (any && depth_ == 0) Reap();
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  for (const auto& entry : routines_) {
    if (entry->id == handle.id) return !entry->stopped;
  }
  return false;
}

size_t Scheduler::RoutineCount() const {
  // Stopped entries can linger until the next Reap, so they are left out of the count.
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                           [](const std::unique_ptr<Entry>& e) { return !e->stopped; }));
}

void Scheduler::Reap() {
  // Frames are destroyed only when no routine is running, so none is torn down mid-step
  auto dead = [](const std::unique_ptr<Entry>& entry) { return entry->stopped && !entry->running; };
  for (auto& entry : routines_) {
    if (dead(entry) && entry->handle) {
      entry->handle.destroy();
      entry->handle = {};
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), dead), routines_.end());
}

bool Scheduler::IsDue(const RoutineWait& wait, bool physicsPhase) const {
  switch (wait.kind) {
    case RoutineWait::Kind::PhysicsStep:
      // A wait begun at step 5 is due from step 6, so a routine that waits again while being
      // resumed does not run twice for one step.
      return physicsPhase && PhysicsStep() > wait.sincePhysicsStep;
    case RoutineWait::Kind::Frame:
      return !physicsPhase && Frame() > wait.sinceFrame;
    case RoutineWait::Kind::Seconds:
      return !physicsPhase && Frame() > wait.sinceFrame && Now() + kTimeEpsilon >= wait.dueTime;
    case RoutineWait::Kind::Until:
      // The condition comes last, so it is not called in the frame that began the wait.
      return !physicsPhase && Frame() > wait.sinceFrame && wait.condition && wait.condition();
    case RoutineWait::Kind::None:
      return false;
  }
  return false;
}

void Scheduler::AfterPhysicsStep() {
  // The count is fixed up front, so routines added during the pass are not visited.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    Entry& entry = *routines_[i];
    if (!entry.stopped && entry.handle.promise().wait.kind == RoutineWait::Kind::PhysicsStep &&
        IsDue(entry.handle.promise().wait, true)) {
      Resume(entry);
    }
  }
  Reap();
}

void Scheduler::RunDue() {
  // Routines started during this pass already ran their first step; they wait for later frames
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    Entry& entry = *routines_[i];
    if (entry.stopped) continue;
    bool due = false;
    Component* owner = entry.ownerRef.Get();
    // A routine whose owner no longer resolves is stopped without another step.
    if (owner == nullptr) {
      entry.stopped = true;
      continue;
    }
    const RoutineWait& wait = entry.handle.promise().wait;
    if (wait.kind == RoutineWait::Kind::Until) {
      if (Frame() > wait.sinceFrame) {
        // A condition that throws ends its routine like a failing step
        ++depth_;
        const bool ok = failures_->Guard(*owner, entry.name, [&] { due = IsDue(wait, false); });
        --depth_;
        if (!ok) entry.stopped = true;
      }
    } else {
      due = IsDue(wait, false);
    }
    if (due) Resume(entry);
  }
  Reap();

  const size_t callCount = calls_.size();
  for (size_t i = 0; i < callCount && i < calls_.size(); ++i) {
    // A call requested in frame 10 with no delay runs in frame 11 at the earliest, so one that
    // invokes itself again cannot loop within a frame.
    if (calls_[i].cancelled || calls_[i].requestFrame >= Frame() || Now() + kTimeEpsilon < calls_[i].dueTime) continue;
    // Marked before running, so the call happens once even if it throws, and IsInvoking no longer
    // reports it from inside the operation.
    calls_[i].cancelled = true;
    Component* owner = calls_[i].owner.Get();
    if (owner == nullptr) continue;
    // Copied because the operation may call Invoke, which can reallocate calls_ and invalidate
    // references into it.
    const std::string name = calls_[i].name;
    failures_->Guard(*owner, name.c_str(), [&] {
      // typeid of the dereferenced owner gives its dynamic type, so the lookup uses the concrete
      // component class.
      const ComponentType* type = registry_->FindComponent(typeid(*owner));
      const MethodInfo* method = type ? type->info->FindMethod(name) : nullptr;
      if (method == nullptr) {
        Misuse("no operation '" + name + "' to call by name; add Method(\"" + name +
                               "\", ...) to " + owner->TypeLabel() + "::Describe");
      }
      method->call(type->self(*owner));
    });
  }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const DelayedCall& c) { return c.cancelled; }),
               calls_.end());
}

void Scheduler::Invoke(Component& owner, std::string name, double delaySeconds) {
  // A negative delay counts as zero.
  calls_.push_back(DelayedCall{Ref<Component>(&owner), std::move(name), Now() + std::max(delaySeconds, 0.0), Frame(),
                               false});
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
  for (auto& call : calls_) {
    // Only marks, because this may run inside RunDue's loop, where erasing would shift the
    // indexes. An empty name matches every call of the owner.
    if (call.owner.Get() == &owner && (name.empty() || call.name == name)) call.cancelled = true;
  }
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& call) {
    // Unlike in CancelInvoke, an empty name is no wildcard here.
    return !call.cancelled && call.owner.Get() == &owner && call.name == name;
  });
}

}  // namespace dw
