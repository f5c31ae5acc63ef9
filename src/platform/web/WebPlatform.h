#pragma once
#include <memory>
#include <string>

#include "platform/seams/Platform.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebWindow.h"

namespace dw {

/// The browser platform (emscripten): the page's canvas with WebGL 2, touches, mouse and keys into the
/// engine, the page going out of sight as application pause (progress saved and stored) and back as
/// resume, the browser's frame clock, OpenAL sound (Web Audio underneath), stb_image pictures and
/// stb_truetype text. The data folder lives in the browser's IndexedDB; a save of the progress store is
/// stored there as it is written, anything else written in the folder at the start of the next frame,
/// and the whole folder when the page hides, goes away or is frozen.
class WebPlatform : public Platform {
 public:
  /// Opens the canvas's WebGL 2 context; throws `WindowError` with a line for the player.
  static std::unique_ptr<WebPlatform> Open();
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  /// Hands the touches, clicks and keys that came since the last frame to `input`; follows the page's
  /// size and safe area.
  void PumpEvents(InputQueue& input, ApplicationEvents& application) override;
  /// Real time since the last frame (the browser calls once per display refresh).
  double FrameStep(double targetStep) override;
  /// The canvas.
  Window* GetWindow() override { return window_.get(); }
  /// OpenAL on the browser's audio; it starts sounding after the player's first touch.
  std::unique_ptr<AudioBackend> OpenAudio(std::string& error) override;
  /// Phones' browsers only vibrate; a vibration of that length when the page may (0 stops it).
  void Rumble(float strength, int64_t milliseconds) override;
  /// The phone's vibrator through `navigator.vibrate`: the pattern as the browser takes it, its loop
  /// asked again each time a run ends; the next vibration ends this one.
  bool Vibrate(const std::vector<int64_t>& pattern, int repeat) override;
  /// Reads a picture through stb_image.
  std::optional<ImageData> LoadImage(const std::filesystem::path& file, std::string& error) override;
  /// Text through stb_truetype, in DejaVu Sans Bold unless told otherwise.
  std::unique_ptr<TextRasterizer> LoadFont(const std::filesystem::path& fontFile) override;

  /// The store wrote its file: the data folder goes to IndexedDB now, not at the next frame.
  void DataWritten() override;
  /// One line on the page, above the game.
  void ShowNotice(const std::string& line, bool passing) override;

  /// The page went out of sight or is going away (true) or came back (false).
  void OnPageHidden(bool hidden);

 private:
  explicit WebPlatform(std::unique_ptr<WebWindow> window);
  void ReportSize(ApplicationEvents& application);

  std::unique_ptr<WebWindow> window_;
  WebInput input_;
  /// Where the page's own events go between frames (its going out of sight); set by the first frame.
  ApplicationEvents* application_ = nullptr;
  Vec2 screenPixels_{0.0f, 0.0f};
  float pixelRatio_ = 1.0f;
  double lastFrameMs_ = 0.0;
  bool clockStarted_ = false;
  bool paused_ = false;
};

}  // namespace dw
