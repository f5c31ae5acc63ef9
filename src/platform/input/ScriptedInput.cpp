/*
 * Turns JSON lines into a list of events in frame order and plays that list into the engine's
 * input queue. Loading from a file and from text meet in `Read`, which cuts the stream into lines
 * and has a `LineReader` check each one; the first bad line ends the load with a `LoadError`.
 * Playback then uses the list in two ways: `StepForNextFrame` looks up a clock step without
 * changing anything, while `BeginFrame` moves `next_` forward and queues pointer and key events.
 * `FormatLine` and `WriteScript` go the other way, from events to text.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/base/CodeLocation.h"
#include "platform/base/JsonFile.h"
#include "platform/input/InputQueue.h"
#include "platform/object/JsonNumber.h"
#include "platform/base/LoadError.h"

namespace dw {
namespace {

// One line's reader: every refusal names the file, the line and (where there is one) the key at fault
class LineReader {
 public:
  LineReader(const std::string& file, int64_t lineNumber) : file_(file), line_("line " + std::to_string(lineNumber)) {}

  // An empty `field` means the line as a whole is at fault. Since this never returns, the checks
  // that call it need no error path of their own.
  [[noreturn]] void Fail(const std::string& field, const std::string& reason) const {
    throw LoadError(file_, line_, field, reason);
  }
  LoadContext At(const std::string& field) const {
    LoadContext context;
    context.file = file_;
    context.objectPath = line_;
    context.field = field;
    return context;
  }

  // `previousFrame` is the frame of the last accepted event, or 0 before there is one. The checks
  // run from the general to the particular, so the code for each kind of event can rely on the
  // ones above it.
  ScriptedInput::Event Read(const std::string& text, int64_t previousFrame) const {
    nlohmann::json line = ParseLine(text);
    if (!line.is_object()) Fail("", "expected an object like {\"frame\": 10, \"pointer\": \"down\", \"x\": 0, \"y\": 0}");
    // Without this check a misspelt key would change the meaning quietly: an "up" with "X" and "Y"
    // would load as an up with no position.
    for (auto it = line.begin(); it != line.end(); ++it) {
      const std::string& key = it.key();
      if (key != "frame" && key != "pointer" && key != "key" && key != "x" && key != "y" && key != "step") {
        Fail(key, "unknown key (expected frame, pointer, key, x, y, step)");
      }
    }

    ScriptedInput::Event event;
    event.frame = ReadFrame(line);
    // An equal frame passes, since several lines may share one.
    if (event.frame < previousFrame) {
      Fail("frame", "frame " + std::to_string(event.frame) + " is before frame " + std::to_string(previousFrame) +
                        " of an earlier line; frames must not go backwards");
    }
    const bool hasPointer = line.contains("pointer");
    const bool hasKey = line.contains("key");
    const bool hasStep = line.contains("step");
    // Counting the three flags catches both mistakes at once: `{"frame": 5}` adds up to 0, and a
    // line with both "pointer" and "key" to 2. A press and a clock step for the same frame
    // therefore take two lines.
    if (int{hasPointer} + int{hasKey} + int{hasStep} != 1) {
      Fail("", "a line needs exactly one of \"pointer\", \"key\" and \"step\"");
    }
    const bool hasX = line.contains("x");
    const bool hasY = line.contains("y");
    // The error names the missing half: a line with only "x" is refused at "y". From here on
    // `hasX` answers for both coordinates.
    if (hasX != hasY) Fail(hasX ? "y" : "x", "a position needs both x and y");

    if (hasStep) {
      if (hasX) Fail("x", "a step line has no position");
      const nlohmann::json& step = line["step"];
      // The engine never steps a frame by more than a quarter of a second, nor by nothing
      const double seconds = step.is_number() ? step.get<double>() : 0.0;
      // The range is written as what must hold and then negated, so a value that compares false
      // with everything is refused too.
      if (!step.is_number() || !(seconds > 0.0 && seconds <= 0.25)) {
        Fail("step", "expected the frame's clock step in seconds, above 0 and at most 0.25");
      }
      event.kind = ScriptedInput::Event::Kind::Step;
      event.step = seconds;
      return event;
    }
    if (hasKey) {
      const nlohmann::json& name = line["key"];
      // A value that is not a string becomes `Key::None`, just like an unknown name, so both get
      // the same message instead of the JSON library's own exception.
      const dw::Key key = name.is_string() ? KeyFromName(name.get<std::string>()) : dw::Key::None;
      if (key == dw::Key::None) {
        Fail("key", "expected a key name: \"A\" to \"Z\", \"0\" to \"9\", \"Space\", \"Return\", \"Escape\", "
                    "\"Tab\", \"Backspace\", \"Left\", \"Right\", \"Up\" or \"Down\"");
      }
      if (hasX) Fail("x", "a key event has no position");
      event.kind = ScriptedInput::Event::Kind::Key;
      event.key = key;
      return event;
    }

    const nlohmann::json& action = line["pointer"];
    const std::string name = action.is_string() ? action.get<std::string>() : std::string();
    if (name == "down") {
      event.kind = ScriptedInput::Event::Kind::PointerDown;
    } else if (name == "move") {
      event.kind = ScriptedInput::Event::Kind::PointerMove;
    } else if (name == "up") {
      event.kind = ScriptedInput::Event::Kind::PointerUp;
    } else {
      Fail("pointer", "expected \"down\", \"move\" or \"up\"");
    }
    // Only an up may leave out its position; it then lets go wherever the pointer already is.
    if (!hasX && event.kind != ScriptedInput::Event::Kind::PointerUp) Fail("x", "pointer " + name + " needs x and y");
    if (hasX) {
      event.hasPosition = true;
      event.position = Vec2(ReadCoordinate(line, "x"), ReadCoordinate(line, "y"));
    }
    return event;
  }

 private:
  nlohmann::json ParseLine(const std::string& text) const {
    // An event is one flat object: anything nested is refused before it can grow deep
    try {
      return ParseJson(text, file_, 1);
    } catch (const LoadError& refused) {
      // Only the reason is kept from the parser's refusal; `Fail` puts this script line's number
      // in place of the parser's own location.
      Fail("", refused.Reason());
    }
  }

  int64_t ReadFrame(const nlohmann::json& line) const {
    // This must come before the lookup below: `[]` on a const JSON object requires the key to
    // exist.
    if (!line.contains("frame")) Fail("frame", "every line needs a frame");
    const nlohmann::json& frame = line["frame"];
    // 3.7 would read as 3 and 2^64 as a float: only whole numbers in range name a frame
    const int64_t value = ReadJsonNumber<int64_t>(frame, At("frame"));
    if (value < 0) Fail("frame", "frames count from 0");
    return value;
  }

  // `key` must be present in `line`; the caller makes sure of it through `hasX`.
  float ReadCoordinate(const nlohmann::json& line, const char* key) const {
    const nlohmann::json& value = line[key];
    if (!value.is_number()) Fail(key, "expected a number of pixels");
    return ReadJsonNumber<float>(value, At(key));
  }

  // A reference, not a copy: the name given to the constructor must outlive the reader. `Read`
  // makes a new reader for each line, from a name that lasts through the whole load.
  const std::string& file_;
  std::string line_;
};

}  // namespace

ScriptedInput::ScriptedInput(std::vector<Event> events) : events_(std::move(events)) {
  const auto byFrame = [](const Event& a, const Event& b) { return a.frame < b.frame; };
  // Both users of the list depend on this order: `StepForNextFrame` searches it by halves and
  // `BeginFrame` stops at the first event still to come. Equal frames count as sorted, so 3, 3, 5
  // passes and 5, 3 does not.
  if (!std::is_sorted(events_.begin(), events_.end(), byFrame)) {
    Misuse("ScriptedInput: events must come in frame order; sort them by frame first");
  }
}

std::unique_ptr<ScriptedInput> ScriptedInput::Load(const std::filesystem::path& file) {
  // Only a file or a pipe ends: a folder reads as nothing and a device such as /dev/zero never stops
  std::error_code ec;
  // With `ec` given, a path that doesn't exist throws nothing here. It matches none of the kinds
  // below and is reported when opening fails.
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (std::filesystem::is_directory(status)) throw LoadError(file.string(), "", "", "is a folder, not an input file");
  if (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status) ||
      std::filesystem::is_socket(status)) {
    throw LoadError(file.string(), "", "", "is a device, not an input file");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(file.string(), "", "", "cannot open the input file");
  return Read(in, file.string());
}

std::unique_ptr<ScriptedInput> ScriptedInput::Parse(const std::string& text, const std::string& displayName) {
  std::istringstream in(text);
  return Read(in, displayName);
}

// `line` carries a partly read line from one piece to the next, and `lineNumber` counts blank
// lines too, so errors point at the line an editor shows.
std::unique_ptr<ScriptedInput> ScriptedInput::Read(std::istream& in, const std::string& displayName) {
  std::vector<Event> events;
  std::string line;
  int64_t lineNumber = 1;
  int64_t total = 0;
  const auto where = [&] { return "line " + std::to_string(lineNumber); };
  // Read in pieces and split by hand, so no line and no file is held past its cap
  std::vector<char> chunk(64 * 1024);
  bool ended = false;
  while (!ended) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::streamsize got = in.gcount();
    // A short piece is not yet the end; only an empty one is. A file of 100 bytes takes two
    // passes: the first takes in all 100, the second gets 0 and finishes the last line.
    ended = got <= 0;
    // Reaching the end also puts the stream in a failed state, so only `bad()` tells a real read
    // error from a normal finish.
    if (in.bad()) throw LoadError(displayName, where(), "", "the input file could not be read");
    total += got;
    if (total > kMaxFileBytes) {
      throw LoadError(displayName, where(), "", "the input file is longer than " +
                                                     std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB");
    }
    // The loop goes one step past the bytes read. On the final pass that extra step closes a last
    // line that has no line break; on earlier passes it stops there and leaves `line` as it is for
    // the next piece.
    for (std::streamsize i = 0; i <= got; ++i) {
      const bool atEnd = i == got;
      if (atEnd && !ended) break;
      if (!atEnd && chunk[static_cast<size_t>(i)] != '\n') {
        // Tested before the byte is added, so a line of exactly 4096 bytes passes and the next
        // byte is refused.
        if (line.size() >= kMaxLineBytes) {
          throw LoadError(displayName, where(), "", "the line is longer than " + std::to_string(kMaxLineBytes) +
                                                         " bytes; one event takes one short line");
        }
        line.push_back(chunk[static_cast<size_t>(i)]);
        continue;
      }
      // The carriage return counts as blank, so empty lines in a file with Windows line endings
      // are skipped as well.
      if (line.find_first_not_of(" \t\r") != std::string::npos) {
        const int64_t previousFrame = events.empty() ? 0 : events.back().frame;
        events.push_back(LineReader(displayName, lineNumber).Read(line, previousFrame));
      }
      line.clear();
      ++lineNumber;
    }
  }
  return std::make_unique<ScriptedInput>(std::move(events));
}

std::string ScriptedInput::FormatLine(const Event& event) {
  // Nine digits give a float back exactly, seventeen a double: a recorded session replays to the bit
  const auto number = [](double value, int digits) {
    // The longest text is 24 characters, such as a negative number with 17 digits and a
    // three-digit exponent, so 40 leave room to spare.
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return std::string(text);
  };
  const auto at = [&](Vec2 position) {
    return ", \"x\": " + number(position.x, 9) + ", \"y\": " + number(position.y, 9);
  };
  std::string line = "{\"frame\": " + std::to_string(event.frame) + ", ";
  switch (event.kind) {
    case Event::Kind::PointerDown: return line + "\"pointer\": \"down\"" + at(event.position) + "}";
    case Event::Kind::PointerMove: return line + "\"pointer\": \"move\"" + at(event.position) + "}";
    case Event::Kind::PointerUp:
      return line + "\"pointer\": \"up\"" + (event.hasPosition ? at(event.position) : std::string()) + "}";
    case Event::Kind::Key: return line + "\"key\": \"" + std::string(KeyName(event.key)) + "\"}";
    case Event::Kind::Step: return line + "\"step\": " + number(event.step, 17) + "}";
  }
  // Reached only by a `kind` outside the enum, as each named kind returns above.
  return line + "}";
}

void ScriptedInput::WriteScript(const std::filesystem::path& file, const std::vector<Event>& events) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write the input script " + file.string());
  for (const Event& event : events) out << FormatLine(event) << '\n';
  // Flushing brings out write errors, such as a full disk, while they can still be thrown; the
  // stream's destructor would swallow them.
  out.flush();
  if (!out) throw std::runtime_error("cannot write the input script " + file.string());
}

// Works from the whole list and not from `next_`, so the answer doesn't depend on how far
// `BeginFrame` has got.
std::optional<double> ScriptedInput::StepForNextFrame(const Engine& engine) const {
  if (engine.Covered()) return std::nullopt;
  // Asked before the frame begins, when the count still names the frame before: at a count of 9
  // the coming frame is 10. Until the clock has started there is no earlier frame, and the coming
  // one is 0.
  const int64_t frame = engine.GetClock().Started() ? engine.FrameCount() + 1 : 0;
  const auto first = std::lower_bound(events_.begin(), events_.end(), frame,
                                      [](const Event& event, int64_t wanted) { return event.frame < wanted; });
  // The step may stand after pointer or key lines of the same frame, so all of that frame's events
  // are looked through. If a frame has two steps, the first one counts.
  for (auto it = first; it != events_.end() && it->frame == frame; ++it) {
    if (it->kind == Event::Kind::Step) return it->step;
  }
  return std::nullopt;
}

void ScriptedInput::BeginFrame(Engine& engine) {
  InputQueue& queue = engine.GetInputQueue();
  const int64_t frame = engine.FrameCount();
  using Kind = InputEvent::Kind;
  using Device = InputEvent::Device;
  // `<=` and not `==`, so events of frames already past are caught up in order. `next_` only moves
  // forward, which queues an event at most once.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const Event& event = events_[next_++];
    switch (event.kind) {
      case Event::Kind::PointerDown:
        queue.Push(InputEvent::Pointer(Kind::PointerDown, Device::Script, 0, event.position));
        break;
      case Event::Kind::PointerMove:
        queue.Push(InputEvent::Pointer(Kind::PointerMove, Device::Script, 0, event.position));
        break;
      case Event::Kind::PointerUp:
        queue.Push(event.hasPosition ? InputEvent::Pointer(Kind::PointerUp, Device::Script, 0, event.position)
                                     : InputEvent::Pointer(Kind::PointerUp, Device::Script, 0));
        break;
      case Event::Kind::Key:
        queue.Push(InputEvent::KeyPress(event.key));
        break;
      // Nothing to queue: the clock step is fetched through `StepForNextFrame`. The event is still
      // passed over here so that it doesn't hold up those behind it.
      case Event::Kind::Step:
        break;
    }
  }
}

}  // namespace dw
