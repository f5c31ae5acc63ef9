#include "platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/Engine.h"
#include "platform/audio/AudioBackend.h"
#include "platform/input/Input.h"
#include "platform/web/OpenAlBackend.h"
#include "platform/web/StbImageFile.h"
#include "platform/web/StbTextRasterizer.h"
#include "platform/web/WebStorage.h"

namespace dw {
namespace {

EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self) {
  (void)type;
  static_cast<WebPlatform*>(self)->OnPageHidden(event->hidden != 0);
  return EM_FALSE;
}

// A reload or a closed tab: the last progress goes to storage before the page does
const char* OnLeave(int type, const void* reserved, void* self) {
  (void)type;
  (void)reserved;
  static_cast<WebPlatform*>(self)->OnPageHidden(true);
  return nullptr;
}

}  // namespace

std::unique_ptr<WebPlatform> WebPlatform::Open() {
  return std::unique_ptr<WebPlatform>(new WebPlatform(WebWindow::Open()));
}

WebPlatform::WebPlatform(std::unique_ptr<WebWindow> window) : window_(std::move(window)) {
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  emscripten_set_beforeunload_callback(this, OnLeave);
}

WebPlatform::~WebPlatform() {
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
  emscripten_set_beforeunload_callback(nullptr, nullptr);
}

void WebPlatform::ReportSize(Engine& engine) { engine.GetInput().SetScreenSize(window_->PixelSize()); }

void WebPlatform::PumpEvents(Engine& engine) {
  if (engine_ == nullptr) {
    engine_ = &engine;
    ReportSize(engine);
  }
  // What the last frame saved goes to IndexedDB now, off the frame (the store runs in the background)
  WebStorage::StoreChanges();
  if (window_->FollowPage()) ReportSize(engine);
  const Vec2 size = window_->Size();
  const float ratio = size.x > 0.0f ? window_->PixelSize().x / size.x : 1.0f;
  input_.Deliver(engine.GetInput(), ratio);
}

double WebPlatform::FrameStep(double targetStep) {
  const double now = emscripten_get_now();
  if (!clockStarted_) {
    clockStarted_ = true;
    lastFrameMs_ = now;
    return targetStep;
  }
  const double elapsed = (now - lastFrameMs_) / 1000.0;
  lastFrameMs_ = now;
  return std::max(elapsed, 0.0);
}

void WebPlatform::OnPageHidden(bool hidden) {
  if (hidden == paused_ || engine_ == nullptr) return;
  paused_ = hidden;
  if (hidden) input_.CancelPress();
  // No frame runs while the page is out of sight, so the pause is told now and what it saved is stored now
  engine_->SetApplicationPaused(hidden);
  if (hidden) WebStorage::StoreNow();
}

std::unique_ptr<AudioBackend> WebPlatform::OpenAudio(std::string& error) { return OpenAlBackend::Open(error); }

void WebPlatform::Rumble(float strength, int64_t milliseconds) {
  if (strength <= 0.0f || milliseconds <= 0) return;
  EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, static_cast<int>(milliseconds));
}

std::optional<ImageData> WebPlatform::LoadImage(const std::filesystem::path& file, std::string& error) {
  return ReadStbImage(file, error);
}

std::unique_ptr<TextRasterizer> WebPlatform::LoadFont(const std::filesystem::path& fontFile) {
  return std::make_unique<StbTextRasterizer>(fontFile);
}

}  // namespace dw
