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

/// The platform the page's lifecycle events go to (web/pre.js listens for them).
WebPlatform* gPagePlatform = nullptr;

}  // namespace

/// The page went out of sight or is going away (`hidden` 1: hidden, page hide, freeze) or came back
/// (0); called by web/pre.js, which stores the data folder right after.
extern "C" EMSCRIPTEN_KEEPALIVE void driftwood_page_hidden(int hidden) {
  if (gPagePlatform != nullptr) gPagePlatform->OnPageHidden(hidden != 0);
}

std::unique_ptr<WebPlatform> WebPlatform::Open() {
  return std::unique_ptr<WebPlatform>(new WebPlatform(WebWindow::Open()));
}

WebPlatform::WebPlatform(std::unique_ptr<WebWindow> window) : window_(std::move(window)) { gPagePlatform = this; }

WebPlatform::~WebPlatform() {
  if (gPagePlatform == this) gPagePlatform = nullptr;
}

void WebPlatform::ReportSize(Engine& engine) {
  // A point is a CSS pixel: the device pixel ratio is the page's pixels per point
  const Vec2 css = window_->Size();
  const Vec2 pixels = window_->PixelSize();
  const float ratio = css.x > 0.0f && pixels.x > 0.0f ? pixels.x / css.x : 1.0f;
  engine.GetInput().SetScreenSize(pixels, ratio);
  // A turn of the phone moves the notch to another edge, and it comes with a new size
  engine.GetInput().SetSafeArea(window_->SafeArea());
}

void WebPlatform::PumpEvents(Engine& engine) {
  if (engine_ == nullptr) {
    engine_ = &engine;
    ReportSize(engine);
  }
  // What the last frame saved goes to IndexedDB now, off the frame (the store runs in the background)
  WebStorage::StoreChanges();
  if (window_->FollowPage()) ReportSize(engine);
  input_.Deliver(engine.GetInput(), engine.GetInput().PointScale());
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
  // No frame runs while the page is out of sight, so the pause is told now; what it saves is stored as written
  engine_->SetApplicationPaused(hidden);
}

void WebPlatform::DataWritten() { WebStorage::StoreChanges(); }

void WebPlatform::ShowNotice(const std::string& line) { WebStorage::ShowNotice(line); }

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
