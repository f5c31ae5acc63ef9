#include "platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <vector>

#include "platform/seams/ApplicationEvents.h"
#include "platform/audio/AudioBackend.h"
#include "platform/web/OpenAlBackend.h"
#include "platform/web/StbImageFile.h"
#include "platform/web/StbTextRasterizer.h"
#include "platform/web/WebStorage.h"

namespace dw {
namespace {

/// Milliseconds as the browser takes them.
int ClampMs(int64_t milliseconds) { return static_cast<int>(std::clamp<int64_t>(milliseconds, 0, 3600000)); }

/// The steps of a phone's pattern (off, on, off, ... ms) from index `from`, as the browser's vibrate
/// takes them (on, off, on, ...); one number for a lone buzz, nothing when nothing buzzes.
std::vector<int> NavigatorSteps(const std::vector<int64_t>& pattern, size_t from) {
  std::vector<int> steps;
  size_t i = from;
  // The browser starts with a buzz: an opening pause becomes a buzz of nothing before it
  if (i < pattern.size() && i % 2 == 0) {
    if (pattern[i] > 0) {
      steps.push_back(0);
      steps.push_back(ClampMs(pattern[i]));
    }
    ++i;
  }
  for (; i < pattern.size(); ++i) steps.push_back(ClampMs(pattern[i]));
  // A closing pause buzzes nothing
  if (steps.size() % 2 == 0 && !steps.empty()) steps.pop_back();
  bool buzzes = false;
  for (size_t k = 0; k < steps.size(); k += 2) buzzes = buzzes || steps[k] > 0;
  if (!buzzes) steps.clear();
  return steps;
}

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

void WebPlatform::ReportSize(ApplicationEvents& application) {
  // A point is a CSS pixel: the device pixel ratio is the page's pixels per point
  const Vec2 css = window_->Size();
  screenPixels_ = window_->PixelSize();
  pixelRatio_ = css.x > 0.0f && screenPixels_.x > 0.0f ? screenPixels_.x / css.x : 1.0f;
  application.SetScreen(screenPixels_, pixelRatio_);
  // A turn of the phone moves the notch to another edge, and it comes with a new size
  application.SetSafeArea(window_->SafeArea());
}

void WebPlatform::PumpEvents(InputQueue& input, ApplicationEvents& application) {
  if (application_ == nullptr) {
    application_ = &application;
    ReportSize(application);
  }
  // What the last frame saved goes to IndexedDB now, off the frame (the store runs in the background)
  WebStorage::StoreChanges();
  if (window_->FollowPage()) ReportSize(application);
  input_.Deliver(input, screenPixels_.y, pixelRatio_);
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
  if (hidden == paused_ || application_ == nullptr) return;
  paused_ = hidden;
  if (hidden) input_.CancelPress();
  // No frame runs while the page is out of sight, so the pause is told now; what it saves is stored as written
  application_->SetApplicationPaused(hidden);
}

void WebPlatform::DataWritten() { WebStorage::StoreChanges(); }

void WebPlatform::ShowNotice(const std::string& line, bool passing) { WebStorage::ShowNotice(line, passing); }

std::unique_ptr<AudioBackend> WebPlatform::OpenAudio(std::string& error) { return OpenAlBackend::Open(error); }

void WebPlatform::Rumble(float strength, int64_t milliseconds) {
  const bool on = strength > 0.0f && milliseconds > 0;
  EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, on ? ClampMs(milliseconds) : 0);
}

bool WebPlatform::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  const std::vector<int> first = NavigatorSteps(pattern, 0);
  const std::vector<int> loop = repeat >= 0 ? NavigatorSteps(pattern, static_cast<size_t>(repeat)) : std::vector<int>();
  const auto total = [&](size_t from) {
    int64_t sum = 0;
    for (size_t i = from; i < pattern.size(); ++i) sum += pattern[i];
    return ClampMs(sum);
  };
  const int onceMs = total(0);
  const int loopMs = repeat >= 0 ? total(static_cast<size_t>(repeat)) : 0;
  // The browser plays one run through; the loop is asked again each time a run ends, until the next
  // vibration (which the browser lets end the one playing) or a stop
  EM_ASM(
      {
        const state = Module.driftwoodVibration || (Module.driftwoodVibration = {timer : 0});
        clearTimeout(state.timer);
        state.timer = 0;
        if (!navigator.vibrate) return;
        const steps = (at, count) => Array.from(HEAP32.subarray(at >> 2, (at >> 2) + count));
        const first = steps($0, $1);
        const loop = steps($2, $3);
        navigator.vibrate(first.length == 1 ? first[0] : first.length ? first : 0);
        if (!loop.length || $5 <= 0) return;
        const again = () => {
          navigator.vibrate(loop.length == 1 ? loop[0] : loop);
          state.timer = setTimeout(again, $5);
        };
        state.timer = setTimeout(again, $4);
      },
      first.data(), static_cast<int>(first.size()), loop.data(), static_cast<int>(loop.size()), onceMs, loopMs);
  return true;
}

std::optional<ImageData> WebPlatform::LoadImage(const std::filesystem::path& file, std::string& error) {
  return ReadStbImage(file, error);
}

std::unique_ptr<TextRasterizer> WebPlatform::LoadFont(const std::filesystem::path& fontFile) {
  return std::make_unique<StbTextRasterizer>(fontFile);
}

}  // namespace dw
