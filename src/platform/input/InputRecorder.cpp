#include "platform/input/InputRecorder.h"

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/input/ScriptedInput.h"

namespace dw {
namespace {

/// The delivered event as a line of a script, at `frame`; a cancel replays as an up where the pointer is.
ScriptedInput::Event AsScriptEvent(const InputEvent& event, int64_t frame) {
  ScriptedInput::Event line;
  line.frame = frame;
  line.hasPosition = event.hasPosition;
  line.position = event.position;
  switch (event.kind) {
    case InputEvent::Kind::PointerDown: line.kind = ScriptedInput::Event::Kind::PointerDown; break;
    case InputEvent::Kind::PointerMove: line.kind = ScriptedInput::Event::Kind::PointerMove; break;
    case InputEvent::Kind::PointerUp: line.kind = ScriptedInput::Event::Kind::PointerUp; break;
    case InputEvent::Kind::PointerCancel:
      line.kind = ScriptedInput::Event::Kind::PointerUp;
      line.hasPosition = false;
      break;
    case InputEvent::Kind::KeyDown:
      line.kind = ScriptedInput::Event::Kind::Key;
      line.key = event.key;
      line.hasPosition = false;
      break;
  }
  return line;
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::Open(Engine& engine, const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error = "\"" + file.string() + "\" is a folder";
    return nullptr;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "\"" + file.string() + "\" can't be written";
    return nullptr;
  }
  return std::unique_ptr<InputRecorder>(new InputRecorder(engine, std::move(out), file));
}

InputRecorder::InputRecorder(Engine& engine, std::ofstream out, std::filesystem::path file)
    : engine_(&engine), out_(std::move(out)), file_(std::move(file)) {
  engine.SetInputTap([this](const InputEvent& event, bool covered) { Take(event, covered); });
  listening_ = true;
}

InputRecorder::~InputRecorder() {
  if (listening_) engine_->SetInputTap({});
}

void InputRecorder::BeginFrame(Engine& engine) {
  // Under a cover the game's frame stands still: nothing of it is the game's
  if (engine.Covered()) return;
  const double fixed = 1.0 / engine.GetDevice().TargetFrameRate();
  if (engine.GetClock().Step() != fixed) {
    ScriptedInput::Event step;
    step.frame = engine.FrameCount();
    step.kind = ScriptedInput::Event::Kind::Step;
    step.step = engine.GetClock().Step();
    WriteLine(ScriptedInput::FormatLine(step));
  }
  // The hand let go under the cover: the game saw it let go now, before this frame's own input
  if (releaseAfterCover_) {
    releaseAfterCover_ = false;
    ScriptedInput::Event up;
    up.frame = engine.FrameCount();
    up.kind = ScriptedInput::Event::Kind::PointerUp;
    WriteLine(ScriptedInput::FormatLine(up));
  }
}

void InputRecorder::Take(const InputEvent& event, bool covered) {
  const bool lifts = event.kind == InputEvent::Kind::PointerUp || event.kind == InputEvent::Kind::PointerCancel;
  if (covered) {
    // Presses under the cover were the cover's own (its close button); only a held press ending counts
    if (lifts && held_) {
      held_ = false;
      releaseAfterCover_ = true;
    }
    return;
  }
  if (event.kind == InputEvent::Kind::PointerDown) held_ = true;
  if (lifts) held_ = false;
  WriteLine(ScriptedInput::FormatLine(AsScriptEvent(event, engine_->FrameCount())));
}

void InputRecorder::WriteLine(const std::string& line) {
  if (failed_) return;
  out_ << line << '\n';
}

void InputRecorder::EndFrame(Engine& engine) {
  (void)engine;
  if (failed_) return;
  out_.flush();
  if (!out_) {
    failed_ = true;
    Log::Error("The session's input could not be written to \"" + file_.string() + "\"; recording stopped");
  }
}

void InputRecorder::Shutdown(Engine& engine) {
  if (listening_) engine.SetInputTap({});
  listening_ = false;
  EndFrame(engine);
  out_.close();
}

}  // namespace dw
