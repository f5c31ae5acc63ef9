#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/ImageData.h"

namespace dw {

class ApplicationEvents;
class AudioBackend;
class InputQueue;
class TextRasterizer;
class Window;

/// What the host needs from the machine it runs on, in our own types: the window, its events, the
/// frame clock, the sound device, a rumbling game controller, picture files and fonts. The engine
/// owns one (headless until a windowed run sets another) and the renderer draws into its window.
/// Implementations: `SdlPlatform` (desktop, the only code that touches SDL) and `HeadlessPlatform`
/// (no window, fixed clock; tests, the play bot, benchmarks).
class Platform {
 public:
  virtual ~Platform() = default;

  /// Frame step 1: hands on the pending window events: mice, fingers and keys as raw events into `input`
  /// (positions in screen pixels from the bottom left, keys as `Key`), and to `application` the screen's
  /// size and safe area, focus lost or minimised as application pause (and back as resume), a close
  /// request as a quit.
  virtual void PumpEvents(InputQueue& input, ApplicationEvents& application) = 0;
  /// Seconds the coming frame advances the game clock, given 1 / target frame rate: exactly that
  /// on a fixed clock; on a real one the time since the last frame, after waiting out the rest of
  /// the target so frames come no faster.
  virtual double FrameStep(double targetStep) = 0;
  /// The window to draw into; nullptr when there is none.
  virtual Window* GetWindow() = 0;
  /// Opens the sound device; nullptr with the reason in `error` when there is none.
  virtual std::unique_ptr<AudioBackend> OpenAudio(std::string& error) = 0;
  /// Rumbles the game controller in play, `strength` 0..1, for a time (a new call replaces the last; a
  /// strength or time of 0 stops it); nothing, and nothing said, without one.
  virtual void Rumble(float strength, int64_t milliseconds) = 0;
  /// Plays a phone's vibration on the platform's own vibrator, where it has one: `pattern` alternates off
  /// and on milliseconds from an off one, looping from index `repeat` (-1: once); an empty pattern stops
  /// it, and a new one ends the one playing. False where there is no vibrator of its own: the caller then
  /// plays the pattern step by step through Rumble.
  virtual bool Vibrate(const std::vector<int64_t>& pattern, int repeat) {
    (void)pattern;
    (void)repeat;
    return false;
  }
  /// Reads a picture file (PNG at least) as RGBA; nothing, with the reason in `error`, when it cannot.
  virtual std::optional<ImageData> LoadImage(const std::filesystem::path& file, std::string& error) = 0;
  /// Draws text in the face of `fontFile` (empty: the platform's own UI face). A missing face is
  /// one error line and a rasterizer that draws nothing.
  virtual std::unique_ptr<TextRasterizer> LoadFont(const std::filesystem::path& fontFile) = 0;
  /// The progress store has written to its file: a platform that keeps the data folder somewhere
  /// else as well (the browser's IndexedDB) copies it there now; nothing on the others.
  virtual void DataWritten() {}
  /// A line about the player's saved progress that the player must see (it can't be kept, or it was
  /// unreadable and put aside); `passing` when it tells of something over and done, shown for a while.
  /// The log has it already. The browser shows it on the page; the others leave it to the log.
  virtual void ShowNotice(const std::string& line, bool passing) {
    (void)line;
    (void)passing;
  }
};

}  // namespace dw
