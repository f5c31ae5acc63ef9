#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/seams/Platform.h"

namespace dw {

/// How a run without a window reads picture files and opens font faces; the port's readers
/// (`SdlHeadlessReaders()` on the desktop), handed over by whoever makes the platform.
struct HeadlessReaders {
  /// Reads a picture file as RGBA; nothing, with the reason in `error`, when it cannot.
  std::function<std::optional<ImageData>(const std::filesystem::path& file, std::string& error)> image;
  /// Opens the face of a font file for drawing text.
  std::function<std::unique_ptr<TextRasterizer>(const std::filesystem::path& fontFile)> font;
};

/// The platform of a run without a window (tests, the play bot, benchmarks, --headless): no events
/// (scripted input and the bot feed the engine's input themselves), a fixed clock of exactly
/// 1 / target frame rate per frame, silent sound, no rumble. Pictures and fonts load through the
/// readers it was given, for the code that checks them without drawing; without readers a picture
/// can't be read and text draws nothing (nothing in a headless game run asks for either).
class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(HeadlessReaders readers = {}) : readers_(std::move(readers)) {}
  /// Nothing arrives.
  void PumpEvents(InputQueue& input, ApplicationEvents& application) override;
  /// Exactly `targetStep`, at once.
  double FrameStep(double targetStep) override { return targetStep; }
  /// Always nullptr.
  Window* GetWindow() override { return nullptr; }
  /// The silent backend (it counts what it was asked to play).
  std::unique_ptr<AudioBackend> OpenAudio(std::string& error) override;
  /// Nothing to rumble.
  void Rumble(float strength, int64_t milliseconds) override;
  /// Reads a picture file with the image reader it was given.
  std::optional<ImageData> LoadImage(const std::filesystem::path& file, std::string& error) override;
  /// Text pictures from the font reader it was given.
  std::unique_ptr<TextRasterizer> LoadFont(const std::filesystem::path& fontFile) override;

 private:
  HeadlessReaders readers_;
};

}  // namespace dw
