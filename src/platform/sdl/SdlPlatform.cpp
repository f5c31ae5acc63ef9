/*
 * Joins SDL's window, input, controller and sound to the engine's platform interface. Each call of
 * the event pump drains SDL's queue, offering every event first to the rumble and then to the
 * input, and turns window changes into quit, pause and size reports for the application. The frame
 * step is separate: it sleeps out the rest of the target and returns the measured time. Failed
 * sound opens are counted so that the destructor can give back what they still hold.
 */
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <thread>

#include "platform/seams/ApplicationEvents.h"
#include "platform/sdl/ImageFile.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlMixerBackend.h"
#include "platform/sdl/SdlRumble.h"
#include "platform/sdl/SdlTextRasterizer.h"
#include "platform/sdl/SdlWindow.h"

namespace dw {

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const WindowOptions& options) {
  return std::make_unique<SdlPlatform>(SdlWindow::Open(options));
}

SdlPlatform::SdlPlatform(std::unique_ptr<SdlWindow> window)
    : rumble_(std::make_unique<SdlRumble>()), window_(std::move(window)), input_(std::make_unique<SdlInput>()) {}

SdlPlatform::~SdlPlatform() {
  // The controller goes before the window takes SDL's subsystems down with it
  rumble_->Close();
  // SDL counts the starts of a subsystem, so each failed open that kept audio up needs a release
  // of its own.
  for (; failedAudioOpens_ > 0; --failedAudioOpens_) SdlMixerBackend::ReleaseSubsystem();
  input_.reset();
  window_.reset();
}

Window* SdlPlatform::GetWindow() { return window_.get(); }

// Needs a window, since it reads both sizes from it; the pump calls it only after its null check.
void SdlPlatform::ReportSize(ApplicationEvents& application) {
  sizeReported_ = true;
  input_->SetWindowSize(window_->Size(), window_->PixelSize(), application);
}

void SdlPlatform::PumpEvents(InputQueue& input, ApplicationEvents& application) {
  SDL_Event event;
  if (!window_) {
    // No window to take input for: only the controllers' comings and goings (the rest of their queue is dropped)
    SDL_PumpEvents();
    // Events outside this range, a quit among them, stay in SDL's queue.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0) {
      rumble_->HandleEvent(event);
    }
    return;
  }
  if (!sizeReported_) ReportSize(application);
  while (SDL_PollEvent(&event) != 0) {
    rumble_->HandleEvent(event);
    input_->HandleEvent(event, input, application);
    if (event.type == SDL_QUIT) {
      application.RequestQuit(0);
    } else if (event.type == SDL_WINDOWEVENT) {
      const Uint8 kind = event.window.event;
      const bool away = kind == SDL_WINDOWEVENT_FOCUS_LOST || kind == SDL_WINDOWEVENT_MINIMIZED;
      const bool back = kind == SDL_WINDOWEVENT_FOCUS_GAINED || kind == SDL_WINDOWEVENT_RESTORED;
      // Report each change once: focus and minimise events come in pairs
      if (away && !paused_) {
        paused_ = true;
        application.SetApplicationPaused(true);
      } else if (back && paused_) {
        // Either kind of return ends the pause, so regaining focus resumes without waiting for a
        // restore event.
        paused_ = false;
        application.SetApplicationPaused(false);
      }
    }
  }
  // Some drivers resize without an event (offscreen, a resize asked by the program itself)
  if (window_->PixelSize() != input_->PixelSize()) ReportSize(application);
}

double SdlPlatform::FrameStep(double targetStep) {
  using Clock = std::chrono::steady_clock;
  // The first frame has no earlier one to measure from, so it reports the target itself without
  // waiting.
  if (!clockStarted_) {
    clockStarted_ = true;
    lastFrame_ = Clock::now();
    return targetStep;
  }
  // With a target of 0.02 s, a frame that took 0.005 s sleeps about 0.015 s; one that took 0.05 s
  // does not sleep and returns 0.05, uncapped.
  const auto due = lastFrame_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(targetStep));
  if (Clock::now() < due) std::this_thread::sleep_until(due);
  const auto start = Clock::now();
  const double elapsed = std::chrono::duration<double>(start - lastFrame_).count();
  // Keeps the actual wake time rather than the due time, so oversleep counts in this step and is
  // not counted again in the next.
  lastFrame_ = start;
  return elapsed;
}

std::unique_ptr<AudioBackend> SdlPlatform::OpenAudio(std::string& error) {
  bool held = false;
  std::unique_ptr<AudioBackend> backend = SdlMixerBackend::Open(error, &held);
  if (held) ++failedAudioOpens_;
  return backend;
}

void SdlPlatform::Rumble(float strength, int64_t milliseconds) { rumble_->Run(strength, milliseconds); }

std::optional<ImageData> SdlPlatform::LoadImage(const std::filesystem::path& file, std::string& error) {
  return ReadImageFile(file, error);
}

std::unique_ptr<TextRasterizer> SdlPlatform::LoadFont(const std::filesystem::path& fontFile) {
  return std::make_unique<SdlTextRasterizer>(fontFile);
}

}  // namespace dw
