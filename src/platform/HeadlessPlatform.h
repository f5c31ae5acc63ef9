#pragma once
#include <memory>
#include <string>

#include "platform/seams/Platform.h"

namespace dw {

/// The platform of a run without a window (tests, the play bot, benchmarks, --headless): no events
/// (scripted input and the bot feed the engine's input themselves), a fixed clock of exactly
/// 1 / target frame rate per frame, silent sound, no rumble. Pictures and fonts still load, through
/// the desktop readers, for the code that checks them without drawing.
class HeadlessPlatform : public Platform {
 public:
  /// Nothing arrives.
  void PumpEvents(Engine& engine) override;
  /// Exactly `targetStep`, at once.
  double FrameStep(double targetStep) override { return targetStep; }
  /// Always nullptr.
  Window* GetWindow() override { return nullptr; }
  /// The silent backend (it counts what it was asked to play).
  std::unique_ptr<AudioBackend> OpenAudio(std::string& error) override;
  /// Nothing to rumble.
  void Rumble(float strength, int64_t milliseconds) override;
  /// Reads a picture file as the desktop does.
  std::optional<ImageData> LoadImage(const std::filesystem::path& file, std::string& error) override;
  /// Text pictures as the desktop draws them.
  std::unique_ptr<TextRasterizer> LoadFont(const std::filesystem::path& fontFile) override;
};

}  // namespace dw
