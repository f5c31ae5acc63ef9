#include "game/PlayBot.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "core/HCService.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/object/SceneObject.h"
#include "stock/MechanicManager.h"

namespace dw::game {

namespace {

// Where the finger rests and how far it drags: far enough that the push is at its cap
constexpr float kRestX = 270.0f;
constexpr float kRestY = 300.0f;
constexpr float kDrag = 120.0f;

}  // namespace

void PlayBot::BeginFrame(Engine& engine) {
  engine_ = &engine;
  if (failed_ || Finished()) return;
  if (!HCService::instance || !HCService::instance->mechanicManager ||
      !HCService::instance->mechanicManager->playerObject) {
    stepStart_ = engine.FrameCount();
    return;
  }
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
  if (!pressed_) {
    Record(ScriptedInput::Event::Kind::PointerDown, Vec2(kRestX, kRestY));
    pressed_ = true;
    return false;
  }
  // A drag to the right walks towards -x and a drag up towards -z
  const Vec2 direction = toTarget / distance;
  const Vec2 finger(std::round(kRestX - direction.x * kDrag), std::round(kRestY - direction.y * kDrag));
  if (finger != pointer_) Record(ScriptedInput::Event::Kind::PointerMove, finger);
  return false;
}

void PlayBot::Release() {
  if (!pressed_) return;
  Record(ScriptedInput::Event::Kind::PointerUp, pointer_);
  pressed_ = false;
}

void PlayBot::Record(ScriptedInput::Event::Kind kind, Vec2 position) {
  Input& input = engine_->GetInput();
  switch (kind) {
    case ScriptedInput::Event::Kind::PointerDown:
      input.PressPointer(position);
      break;
    case ScriptedInput::Event::Kind::PointerMove:
      input.MovePointer(position);
      break;
    default:
      input.ReleasePointer();
      break;
  }
  pointer_ = position;
  ScriptedInput::Event event;
  event.frame = engine_->FrameCount();
  event.kind = kind;
  event.hasPosition = kind != ScriptedInput::Event::Kind::PointerUp;
  event.position = position;
  recorded_.push_back(event);
}

void PlayBot::WriteScript(const std::filesystem::path& file) const {
  std::ofstream out(file);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  for (const ScriptedInput::Event& event : recorded_) {
    out << "{\"frame\": " << event.frame << ", \"pointer\": ";
    switch (event.kind) {
      case ScriptedInput::Event::Kind::PointerDown:
        out << "\"down\", \"x\": " << event.position.x << ", \"y\": " << event.position.y;
        break;
      case ScriptedInput::Event::Kind::PointerMove:
        out << "\"move\", \"x\": " << event.position.x << ", \"y\": " << event.position.y;
        break;
      default:
        out << "\"up\"";
        break;
    }
    out << "}\n";
  }
}

}  // namespace dw::game
