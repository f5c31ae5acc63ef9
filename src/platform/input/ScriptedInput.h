#pragma once
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/seams/EngineModule.h"
#include "platform/base/Math.h"
#include "platform/input/Key.h"

namespace dw {

/// Plays pointer and key input from a JSON-lines file (`--input FILE`), for tests, the bot and demos.
///
/// One event per line, applied at the start of the frame it names (the first frame is 0); blank lines
/// are skipped and several lines may name the same frame (applied in file order):
///   {"frame": 10, "pointer": "down", "x": 270, "y": 300}
///   {"frame": 11, "pointer": "move", "x": 300, "y": 420}
///   {"frame": 40, "pointer": "up"}              (optional "x"/"y": moves there first)
///   {"frame": 50, "key": "R"}                   (names as `KeyName` writes them: "A", "7", "Space", ...)
///   {"frame": 51, "step": 0.0172}               (that frame advances the clock by 0.0172 s)
/// Positions are screen pixels counted from the bottom-left corner: x to the right, y up (on the default
/// 540 x 960 screen the top-left corner is x 0, y 960). A "step" line comes from a recorded session on a real
/// clock (`--record`); frames without one take the fixed headless step. Frames never go backwards. Events of
/// frames already past when the module is added are applied on its first frame, in order. Frames are the
/// game's: while a full-screen ad covers the game its frame count stands still, and so does the script
/// (headless the ad closes by itself; with a window the player's own pointer closes it).
///
/// The events go into the engine's input queue as a scripted hand's (`InputEvent::Device::Script`): the
/// script is the pointer as it says, with no mouse or finger rules in between.
class ScriptedInput : public EngineModule {
 public:
  /// What one line asks for.
  struct Event {
    /// Which action the line names; `Step` is a recorded frame's clock step.
    enum class Kind { PointerDown, PointerMove, PointerUp, Key, Step };
    /// Frame it is applied at, from 0.
    int64_t frame = 0;
    Kind kind = Kind::Key;
    /// Set for down and move, and for up when the line names a position.
    bool hasPosition = false;
    /// Screen pixels from the bottom-left corner.
    Vec2 position{0.0f, 0.0f};
    /// The key, for key events.
    dw::Key key = dw::Key::None;
    /// Seconds the frame advances the clock, for `Step`.
    double step = 0.0;
  };

  /// The event as one line of a script (no line break), as `Load` reads it back exactly.
  static std::string FormatLine(const Event& event);
  /// Writes events as a script, one line each; throws `std::runtime_error` when the file can't be written.
  static void WriteScript(const std::filesystem::path& file, const std::vector<Event>& events);

  /// The longest line read; an event takes well under a hundred bytes.
  static constexpr size_t kMaxLineBytes = 4096;
  /// The largest file read: hours of recorded play fit many times over.
  static constexpr int64_t kMaxFileBytes = int64_t{64} * 1024 * 1024;

  /// Reads and checks the whole file; throws `LoadError` naming the file and "line N" on the first bad
  /// line, on a line or file over its cap, and on a folder or a device.
  static std::unique_ptr<ScriptedInput> Load(const std::filesystem::path& file);
  /// Reads events from text; `displayName` names the source in error lines.
  static std::unique_ptr<ScriptedInput> Parse(const std::string& text, const std::string& displayName);

  /// Plays these events (frames must not decrease).
  explicit ScriptedInput(std::vector<Event> events);

  /// The frame of the last event, or -1 when the file has none.
  int64_t LastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
  /// Every event, in file order.
  const std::vector<Event>& Events() const { return events_; }

  /// The clock step the script gives the coming frame of `engine` (a recorded session's), or nothing: the
  /// run's own step then. Covered frames take none (the game's frame count stands still under a cover).
  std::optional<double> StepForNextFrame(const Engine& engine) const;

  /// Pushes the events due this frame into the engine's input queue.
  void BeginFrame(Engine& engine) override;

 private:
  /// Reads events line by line from `in`, within the caps.
  static std::unique_ptr<ScriptedInput> Read(std::istream& in, const std::string& displayName);

  std::vector<Event> events_;
  size_t next_ = 0;
};

}  // namespace dw
