#include "game/PlayBot.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "core/HCService.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/UiPass.h"
#include "production/Demand.h"
#include "production/StandArea.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "stock/Stock.h"

namespace dw::game {

namespace {

// A stand pulls from the backpack while the character's pick-up sphere touches its square: keep this far
// from the middle of a stand the bot is not heading for, when it wants something the backpack holds
constexpr float kStandClearance = 2.1f;

bool Carries(StockType kind) {
  for (const Ref<Stock>& stock : HCService::instance->mechanicManager->backpack->stockList) {
    if (stock && stock->stockType == kind) return true;
  }
  return false;
}

// The middle of the first stand that would pull from the backpack on the straight way from `here` to `to`
const Demand* StandInTheWay(Engine& engine, const Vec3& here, const Vec3& to, const Vec3& target) {
  const Vec2 a(here.x, here.z);
  const Vec2 b(to.x, to.z);
  const Vec2 ab = b - a;
  const float length = glm::length(ab);
  if (length < 0.01f) return nullptr;
  for (const Demand* demand : engine.FindObjectsOfType<Demand>()) {
    if (!demand->IsActiveAndEnabled() || !demand->standArea || !demand->standArea->Owner().ActiveInHierarchy()) continue;
    if (demand->filledStock >= demand->requiredStock || !Carries(demand->stockType)) continue;
    const Vec3 stand = demand->standArea->GetTransform().Position();
    const Vec2 c(stand.x, stand.z);
    if (glm::length(c - Vec2(target.x, target.z)) < 1.5f || glm::length(c - a) < kStandClearance) continue;
    const float t = glm::clamp(glm::dot(c - a, ab) / (length * length), 0.0f, 1.0f);
    if (glm::length(a + ab * t - c) < kStandClearance) return demand;
  }
  return nullptr;
}

// Where the finger rests and how far it drags: far enough that the push is at its cap
constexpr float kRestX = 270.0f;
constexpr float kRestY = 300.0f;
constexpr float kDrag = 120.0f;
// How long the bot looks at an ad before it presses the close button (frames)
constexpr int kAdWaitFrames = 90;
// How long the finger holds the direction the bot chose (under three frames at 60 frames a second)
constexpr double kSteerHoldSeconds = 0.04;
// A character that has not moved this far in this long while the finger drags is not being steered
constexpr float kStillDistance = 0.02f;
constexpr double kStillSeconds = 0.75;
// Within this many frames' travel of its target a character heading more than 40 degrees off it is stopped
constexpr float kOrbitFrames = 3.0f;
constexpr float kOnCourse = 0.77f;
// Headings tried, and how far, for a step aside out of a corner no path point can be seen from
constexpr int kBackOffHeadings = 12;
constexpr float kBackOffStep = 1.5f;
// Within this of a path point the player stands at it
constexpr float kAtPathPoint = 0.7f;

}  // namespace

void PlayBot::BeginFrame(Engine& engine) {
  engine_ = &engine;
  if (failed_ || Finished()) return;
  if (!HCService::instance || !HCService::instance->mechanicManager ||
      !HCService::instance->mechanicManager->playerObject) {
    stepStart_ = engine.FrameCount();
    return;
  }
  // A full-screen ad covers the game: lift the finger, and where the ad waits for its close button,
  // press it after a moment as a player would; the step's time does not run meanwhile
  const LocalAdNetwork* ads = engine.FindModule<LocalAdNetwork>();
  if (ads != nullptr && ads->IsShowing()) {
    Release();
    ++stepStart_;
    if (!ads->ClosesByItself() && ++adFrames_ >= kAdWaitFrames) {
      const Input& input = engine.GetInput();
      const auto [low, high] = UiPass::AdCloseButton(input.ScreenSize(), input.PointScale(), input.SafeArea());
      Record(ScriptedInput::Event::Kind::PointerDown, (low + high) * 0.5f);
      Record(ScriptedInput::Event::Kind::PointerUp, (low + high) * 0.5f);
      Log::Info("Bot: pressed the ad's close button at frame " + std::to_string(engine.FrameCount()));
      adFrames_ = 0;
    }
    return;
  }
  adFrames_ = 0;
  // Someone else lifted the finger meanwhile (a person closing the ad with the mouse): press again next time
  if (pressed_ && !engine.GetInput().PointerHeld()) pressed_ = false;
  BotStep& step = plan_[next_];
  if (step.run(*this)) {
    Log::Info("Bot: done '" + step.label + "' at frame " + std::to_string(engine.FrameCount()));
    ++next_;
    stepStart_ = engine.FrameCount();
    return;
  }
  if (StepFrames() > step.maxFrames) {
    Log::Error("Bot: gave up on '" + step.label + "' after " + std::to_string(step.maxFrames) + " frames");
    Release();
    failed_ = true;
  }
}

const std::string& PlayBot::CurrentLabel() const {
  static const std::string none = "(none)";
  return next_ < plan_.size() ? plan_[next_].label : none;
}

int64_t PlayBot::StepFrames() const { return engine_->FrameCount() - stepStart_; }

Vec3 PlayBot::PlayerPosition() const {
  return HCService::instance->mechanicManager->playerObject->transform.Position();
}

bool PlayBot::Steer(const Vec3& target, float radius) {
  const Vec3 here = PlayerPosition();
  const Vec2 toTarget(target.x - here.x, target.z - here.z);
  const float distance = glm::length(toTarget);
  if (distance <= radius) {
    Release();
    return true;
  }
  // The stick measures the drag from where the finger went down, so the drag starts a frame later
  const double now = engine_->Time();
  if (!pressed_) {
    Record(ScriptedInput::Event::Kind::PointerDown, Vec2(kRestX, kRestY));
    pressed_ = true;
    stillAt_ = here;
    stillSince_ = now;
    return false;
  }
  // A stick that never took the press (the finger went down while the island was still being set up)
  // leaves the character standing however far the finger drags: lift it and press again, as a player would
  if (glm::length(Vec2(here.x - stillAt_.x, here.z - stillAt_.z)) > kStillDistance) {
    stillAt_ = here;
    stillSince_ = now;
  } else if (now - stillSince_ > kStillSeconds) {
    Release();
    return false;
  }
  // A long frame carries the character far between two looks at the stick, and the speed it keeps swings
  // it round a near target instead of onto it, lap after lap: within a few frames' travel of the target,
  // going off it, lift the finger (which stops the character) and push again straight at it
  const int64_t frame = engine_->FrameCount();
  const bool lastFrameSteered = lastSteerFrame_ == frame - 1;
  const Vec3 before = lastSteerAt_;
  lastSteerFrame_ = frame;
  lastSteerAt_ = here;
  if (lastFrameSteered) {
    const Vec2 moved(here.x - before.x, here.z - before.z);
    const float travel = glm::length(moved);
    if (travel > 0.01f && distance < kOrbitFrames * travel && glm::dot(moved / travel, toTarget / distance) < kOnCourse) {
      Release();
      return false;
    }
  }
  // A drag to the right walks towards -x and a drag up towards -z
  // The way ahead is looked at every few hundredths of a second (every third frame at 60 frames a
  // second); the finger holds its direction in between. Held for frames rather than time, a slow
  // device's long frames would carry the player metres past the target before it turned back
  if (now - steerTime_ < kSteerHoldSeconds && glm::length(target - steerTarget_) < 0.3f) return false;
  steerTime_ = now;
  steerTarget_ = target;
  Vec3 next = NextWaypoint(target);
  // Round a stand that would take what the backpack carries for something else, on the side the bot is on
  if (const Demand* stand = StandInTheWay(*engine_, here, next, target)) {
    const Vec3 c = stand->standArea->GetTransform().Position();
    const Vec2 along = glm::normalize(Vec2(next.x - here.x, next.z - here.z));
    Vec2 side(-along.y, along.x);
    if (glm::dot(Vec2(here.x - c.x, here.z - c.z), side) < 0.0f) side = -side;
    const auto around = [&](Vec2 way) {
      return Vec3(c.x + way.x * (kStandClearance + 0.6f) + along.x * 0.5f, here.y,
                  c.z + way.y * (kStandClearance + 0.6f) + along.y * 0.5f);
    };
    // The near side may be where the machine stands: then the far side; with both sides shut in (a stand
    // between a machine and the shore) going round would press into them for good, so the way stays straight
    if (Open(here, around(side), target)) {
      next = around(side);
    } else if (Open(here, around(-side), target)) {
      next = around(-side);
    }
  }
  // Something solid straight ahead (a machine, a tree): the first heading turned either way that is free
  Vec2 heading(next.x - here.x, next.z - here.z);
  if (glm::length(heading) > 0.01f) {
    heading = glm::normalize(heading);
    const float probe = std::min(2.0f, glm::length(Vec2(next.x - here.x, next.z - here.z)));
    for (float turn : {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -1.5f}) {
      const Vec2 way(heading.x * std::cos(turn) - heading.y * std::sin(turn),
                     heading.x * std::sin(turn) + heading.y * std::cos(turn));
      const Vec3 ahead(here.x + way.x * probe, here.y, here.z + way.y * probe);
      if (Open(here, ahead, target)) {
        next = Vec3(here.x + way.x * 3.0f, here.y, here.z + way.y * 3.0f);
        break;
      }
    }
  }
  Vec2 toNext(next.x - here.x, next.z - here.z);
  if (glm::length(toNext) < 0.01f) toNext = toTarget;
  const Vec2 direction = toNext / glm::length(toNext);
  const Vec2 finger(std::round(kRestX - direction.x * kDrag), std::round(kRestY - direction.y * kDrag));
  if (finger != pointer_) Record(ScriptedInput::Event::Kind::PointerMove, finger);
  return false;
}

bool PlayBot::Open(const Vec3& from, const Vec3& to, const Vec3& goal) const {
  const Vec3 start(from.x, 0.8f, from.z);
  const Vec3 end(to.x, 0.8f, to.z);
  const float length = glm::length(end - start);
  if (length < 0.01f) return true;
  const SceneObject* player = HCService::instance->mechanicManager->playerObject.Get();
  for (const SweepHit& hit : Physics(*engine_).SphereCastAll(start, 0.35f, (end - start) / length, length)) {
    if (hit.collider->IsTrigger()) continue;
    // The tree or rock being walked up to is in the way on purpose
    const Vec3 at = hit.collider->Owner().transform.Position();
    if (glm::length(Vec2(at.x - goal.x, at.z - goal.z)) < 1.2f) continue;
    const SceneObject* owner = &hit.collider->Owner();
    while (owner != nullptr && owner != player) owner = owner->Parent();
    if (owner == nullptr) return false;
  }
  return true;
}

bool PlayBot::Clear(const Vec3& from, const Vec3& to) const {
  Vec3 start(from.x, 0.8f, from.z);
  const Vec3 end(to.x, 0.8f, to.z);
  const float length = glm::length(end - start);
  if (length < 0.01f) return true;
  for (const SweepHit& hit : Physics(*engine_).SphereCastAll(start, 0.3f, (end - start) / length, length)) {
    if (hit.collider->IsTrigger()) continue;
    // A wall the character leans on already does not stand in the way of walking off it, only of walking
    // on into it (where long frames leave the character pressed beside a bridge it went past)
    if (hit.distance <= 0.0f && glm::dot(Vec2(hit.point.x - start.x, hit.point.z - start.z),
                                         Vec2(end.x - start.x, end.z - start.z)) <= 0.0f) {
      continue;
    }
    if (hit.collider->Owner().Name().rfind("Wall", 0) == 0) return false;
  }
  return true;
}

Vec3 PlayBot::NextWaypoint(const Vec3& target) {
  const int64_t frame = engine_->FrameCount();
  const Vec3 here = PlayerPosition();
  const bool arrived = glm::length(Vec2(routeNext_.x - here.x, routeNext_.z - here.z)) < 0.7f;
  if (!arrived && frame - routeFrame_ < 15 && glm::length(target - routeTarget_) < 0.5f) return routeNext_;
  routeFrame_ = frame;
  routeTarget_ = target;
  Route(here, target, routeNext_);
  return routeNext_;
}

bool PlayBot::Reachable(const Vec3& target) {
  const int64_t frame = engine_->FrameCount();
  if (frame - reachableFrame_ >= 60) {
    reachable_.clear();
    reachableFrame_ = frame;
  }
  for (const auto& [at, answer] : reachable_) {
    if (glm::length(at - target) < 0.1f) return answer;
  }
  Vec3 first(0.0f);
  const bool answer = Route(PlayerPosition(), target, first);
  reachable_.emplace_back(target, answer);
  return answer;
}

bool PlayBot::Route(const Vec3& here, const Vec3& target, Vec3& first) const {
  first = target;
  if (Clear(here, target)) return true;
  SceneObject* path = engine_->FindObject("Path");
  if (path == nullptr) return true;
  // Shortest way over the path points (Dijkstra on a handful of nodes): 0 is here, 1 the target
  std::vector<Vec3> nodes{here, target};
  for (SceneObject* point : path->Children()) nodes.push_back(point->transform.Position());
  // Standing at a path point is being there, whatever a sweep from a step short of it says: dropping the
  // point instead sent the way round through another one, and from a step past that one back again
  const auto at = [&](size_t i) { return glm::length(Vec2(nodes[i].x - here.x, nodes[i].z - here.z)) < kAtPathPoint; };
  const size_t count = nodes.size();
  std::vector<float> cost(count, std::numeric_limits<float>::max());
  std::vector<size_t> from(count, 0);
  std::vector<bool> done(count, false);
  cost[0] = 0.0f;
  for (size_t round = 0; round < count; ++round) {
    size_t best = count;
    for (size_t i = 0; i < count; ++i) {
      if (!done[i] && cost[i] < std::numeric_limits<float>::max() && (best == count || cost[i] < cost[best])) best = i;
    }
    if (best == count || best == 1) break;
    done[best] = true;
    for (size_t i = 1; i < count; ++i) {
      if (done[i]) continue;
      const float step = glm::length(nodes[i] - nodes[best]);
      if (cost[best] + step < cost[i] && ((best == 0 && i > 1 && at(i)) || Clear(nodes[best], nodes[i]))) {
        cost[i] = cost[best] + step;
        from[i] = best;
      }
    }
  }
  // No way round found from here (pressed into a corner): first back off to the nearest open path point
  if (cost[1] == std::numeric_limits<float>::max()) {
    float nearest = std::numeric_limits<float>::max();
    for (size_t i = 2; i < count; ++i) {
      if (cost[i] < nearest && from[i] == 0) {
        nearest = cost[i];
        first = nodes[i];
      }
    }
    // With none open either (a long frame left the character beside a bridge's rail, where it reaches
    // onto the land), a step aside from which a path point is open
    if (nearest == std::numeric_limits<float>::max()) {
      for (int k = 0; k < kBackOffHeadings; ++k) {
        const float a = 2.0f * math::kPi * static_cast<float>(k) / static_cast<float>(kBackOffHeadings);
        const Vec3 aside(here.x + std::cos(a) * kBackOffStep, here.y, here.z + std::sin(a) * kBackOffStep);
        if (!Clear(here, aside)) continue;
        for (size_t i = 2; i < count; ++i) {
          if (Clear(aside, nodes[i])) {
            first = aside;
            return false;
          }
        }
      }
    }
    return false;
  }
  // The first point of the way that is not the one the player stands at
  std::vector<size_t> way{1};
  while (from[way.back()] != 0) way.push_back(from[way.back()]);
  size_t step = way.back();
  if (way.size() > 1 && at(step)) step = way[way.size() - 2];
  first = nodes[step];
  return true;
}

void PlayBot::Release() {
  if (!pressed_) return;
  Record(ScriptedInput::Event::Kind::PointerUp, pointer_);
  pressed_ = false;
}

void PlayBot::Record(ScriptedInput::Event::Kind kind, Vec2 position) {
  // The bot's finger is a scripted hand: it goes into the frame's input queue as a script's would
  using Kind = InputEvent::Kind;
  using Device = InputEvent::Device;
  InputQueue& queue = engine_->GetInputQueue();
  switch (kind) {
    case ScriptedInput::Event::Kind::PointerDown:
      queue.Push(InputEvent::Pointer(Kind::PointerDown, Device::Script, 0, position));
      break;
    case ScriptedInput::Event::Kind::PointerMove:
      queue.Push(InputEvent::Pointer(Kind::PointerMove, Device::Script, 0, position));
      break;
    default:
      queue.Push(InputEvent::Pointer(Kind::PointerUp, Device::Script, 0));
      break;
  }
  pointer_ = position;
  if (!keepRecord_) return;
  ScriptedInput::Event event;
  event.frame = engine_->FrameCount();
  event.kind = kind;
  event.hasPosition = kind != ScriptedInput::Event::Kind::PointerUp;
  event.position = position;
  recorded_.push_back(event);
}

void PlayBot::WriteScript(const std::filesystem::path& file) const { ScriptedInput::WriteScript(file, recorded_); }

}  // namespace dw::game
