#pragma once
#include <string>
#include <utility>

namespace dw {

/// The device the game runs on: memory, frame rate, graphics quality, editor flag, screenshots.
class Device {
 public:
  /// System memory in megabytes, as the OS reports it (or as overridden with --memory-mb).
  int SystemMemoryMb() const { return memoryMb_; }
  void SetSystemMemoryMb(int megabytes) { memoryMb_ = megabytes; }
  /// Frames per second the loop aims at; headless it sets the fixed clock step.
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }
  /// Index of the graphics preset in use.
  int QualityLevel() const { return qualityLevel_; }
  void SetQualityLevel(int level) { qualityLevel_ = level; }
  /// Whether the game runs inside the editor (--editor).
  bool IsEditor() const { return editor_; }
  void SetEditor(bool editor) { editor_ = editor; }
  /// Whether the developers' keys work: inside the editor or with --test-keys, never for a player.
  bool TestKeys() const { return editor_ || testKeys_; }
  void SetTestKeys(bool on) { testKeys_ = on; }
  /// Asks for a screenshot of the next drawn frame into `file` (ignored when nothing is drawn).
  void CaptureScreenshot(std::string file) { screenshotRequest_ = std::move(file); }
  /// The pending screenshot request, emptied by whoever takes it.
  std::string TakeScreenshotRequest() { return std::exchange(screenshotRequest_, std::string()); }

  /// Total memory of this machine in megabytes.
  static int ReadSystemMemoryMb();

 private:
  int memoryMb_ = ReadSystemMemoryMb();
  int targetFrameRate_ = 60;
  int qualityLevel_ = 0;
  bool editor_ = false;
  bool testKeys_ = false;
  std::string screenshotRequest_;
};

}  // namespace dw
