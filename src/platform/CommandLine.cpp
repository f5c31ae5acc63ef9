/*
 * Turns the program's argument list into one CommandLine value, or into an error text that can be
 * shown to the user. Parse walks the list once from left to right; an option that needs a value
 * takes the argument after it, and ParseNumber converts the whole numbers. The first bad argument
 * ends the walk and the half-filled result is dropped, so a caller gets a complete set of options
 * or none. Paths are stored as typed, without a check here that they exist.
 */
#include "platform/CommandLine.h"

#include <charconv>
#include <cstdlib>

#include "platform/base/DataFolder.h"

namespace dw {
namespace {

// The whole text must be the number: std::from_chars skips no spaces and takes no plus sign, and
// the `ptr == end` test refuses a tail as in "12a". That case has already written 12 to `out`, so
// `out` means nothing after a false return.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

// The defaults in this text are typed by hand: seed 1 and window 540x960 repeat the initial values
// of the struct's fields, and the option names repeat the comparisons in Parse. A change to one
// needs the same change here.
std::string CommandLine::Usage() {
  return "usage: driftwood [--headless] [--frames N] [--seed N] [--data-dir DIR] [--assets DIR]\n"
         "                 [--first-scene NAME] [--memory-mb N] [--input FILE] [--record FILE] [--autoplay]\n"
         "                 [--window WxH] [--fullscreen] [--gles] [--uncapped] [--render-scale S]\n"
         "                 [--screenshot FRAME:FILE]\n"
         "                 [--editor] [--test-keys] [--reminders] [--help] [--version]\n"
         "\n"
         "  --headless             no window and no sound device; the clock steps 1/target-fps per frame\n"
         "  --frames N             stop after N frames (progress is saved as on a normal quit)\n"
         "  --seed N               seed of the game's random numbers (default 1)\n"
         "  --data-dir DIR         folder of progress.db and settings.json\n"
         "                         (default $XDG_DATA_HOME/driftwood or ~/.local/share/driftwood)\n"
         "  --assets DIR           folder of scenes, templates and configuration (default: the built-in assets)\n"
         "  --first-scene NAME     load this scene of the build list first instead of the first one\n"
         "  --memory-mb N          report N megabytes of system memory instead of the machine's\n"
         "  --input FILE           play scripted pointer and key input from a JSON-lines file\n"
         "                         (x to the right and y up, in pixels from the screen's bottom-left corner)\n"
         "  --record FILE          write this session's input out as such a file; --input FILE plays it again\n"
         "  --autoplay             let the play bot steer\n"
         "  --window WxH           window size in pixels (default 540x960)\n"
         "  --fullscreen           full-screen window\n"
         "  --gles                 use an OpenGL ES 3.0 context\n"
         "  --uncapped             draw frames back to back, each one 1/target-fps of game time, vsync off\n"
         "  --render-scale S       draw the 3D at this share of the window's size (0.25 to 1) and keep it there;\n"
         "                         without it the scale follows the frame times (not in screenshot runs)\n"
         "  --screenshot FRAME:FILE  save a PNG of that frame (may be given more than once); a FILE without a\n"
         "                         folder goes to screenshots/ in the data folder\n"
         "  --editor               behave as if running inside the editor (the test keys work too)\n"
         "  --test-keys            let the test keys work: X finishes the island, Z completes the current\n"
         "                         step, R reloads the island (only with this flag or --editor)\n"
         "  --reminders            show the scheduled reminders and when each falls due next\n"
         "  --help                 show this text\n"
         "  --version              show the version\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine line;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves `i` onto the value, so the loop doesn't read it again as an option. The next argument
    // is taken whatever it looks like: "--input --gles" names a file "--gles" and leaves the gles
    // flag off.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--headless") {
      line.headless = true;
    } else if (arg == "--frames") {
      int64_t frames = 0;
      if (!value(text)) return std::nullopt;
      // The signed type lets "-5" parse, so the range test is what refuses it; 0 passes. The field
      // is set only afterwards, so an empty optional means the option was not given.
      if (!ParseNumber(text, frames) || frames < 0) {
        error = "--frames needs a whole number of frames, not '" + text + "'";
        return std::nullopt;
      }
      line.frames = frames;
    } else if (arg == "--seed") {
      if (!value(text)) return std::nullopt;
      // No range test is needed: the field is unsigned, and std::from_chars refuses a minus sign
      // for unsigned types.
      if (!ParseNumber(text, line.seed)) {
        error = "--seed needs a whole non-negative number, not '" + text + "'";
        return std::nullopt;
      }
      // Tells an explicit "--seed 1" from the default, which has the same value.
      line.seedGiven = true;
    } else if (arg == "--data-dir") {
      if (!value(text)) return std::nullopt;
      // An empty path stands for "not given" at the end of Parse, so accepting one here would
      // silently select the default folder.
      if (text.empty()) {
        error = "--data-dir needs a folder";
        return std::nullopt;
      }
      line.dataDir = text;
    } else if (arg == "--assets") {
      if (!value(text)) return std::nullopt;
      line.assetsDir = text;
    } else if (arg == "--first-scene") {
      if (!value(line.firstScene)) return std::nullopt;
      line.firstSceneGiven = true;
    } else if (arg == "--memory-mb") {
      int mb = 0;
      if (!value(text)) return std::nullopt;
      if (!ParseNumber(text, mb) || mb < 0) {
        error = "--memory-mb needs a whole number of megabytes, not '" + text + "'";
        return std::nullopt;
      }
      line.memoryMb = mb;
    } else if (arg == "--input") {
      if (!value(text)) return std::nullopt;
      line.inputFile = text;
    } else if (arg == "--render-scale") {
      if (!value(text)) return std::nullopt;
      char* end = nullptr;
      const float scale = text.empty() ? 0.0f : std::strtof(text.c_str(), &end);
      // The end pointer catches a tail as in "0.5x"; for empty text it is still null and differs
      // too. The range is tested in negated form because "nan" parses in full but fails both
      // comparisons, so it is refused as well.
      if (end != text.c_str() + text.size() || !(scale >= 0.25f && scale <= 1.0f)) {
        error = "--render-scale needs a share of the window's size from 0.25 to 1, like 0.75, not '" + text + "'";
        return std::nullopt;
      }
      line.renderScale = scale;
    } else if (arg == "--record") {
      if (!value(text)) return std::nullopt;
      if (text.empty()) {
        error = "--record needs the name of a file to write the session's input to";
        return std::nullopt;
      }
      line.recordFile = text;
    } else if (arg == "--uncapped") {
      line.uncapped = true;
    } else if (arg == "--autoplay") {
      line.autoplay = true;
    } else if (arg == "--window") {
      if (!value(text)) return std::nullopt;
      const size_t x = text.find('x');
      // The split is at the first 'x', so "540x960x2" leaves "960x2" for the height and is
      // refused.
      if (x == std::string::npos || !ParseNumber(text.substr(0, x), line.windowWidth) ||
          !ParseNumber(text.substr(x + 1), line.windowHeight) || line.windowWidth <= 0 || line.windowHeight <= 0) {
        error = "--window needs WIDTHxHEIGHT in pixels, like 540x960, not '" + text + "'";
        return std::nullopt;
      }
    } else if (arg == "--fullscreen") {
      line.fullscreen = true;
    } else if (arg == "--gles") {
      line.gles = true;
    } else if (arg == "--screenshot") {
      if (!value(text)) return std::nullopt;
      const size_t colon = text.find(':');
      int64_t frame = 0;
      // Only the first colon separates, so a file name may contain more: "240:a:b.png" is frame
      // 240 and file "a:b.png". "240:" is refused because nothing follows the colon.
      if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), frame) || frame < 0 ||
          colon + 1 >= text.size()) {
        error = "--screenshot needs FRAME:FILE, like 240:shot.png, not '" + text + "'";
        return std::nullopt;
      }
      // Repeats add up here, whereas for the other options with a value the last one given wins.
      line.screenshots.push_back({frame, text.substr(colon + 1)});
    } else if (arg == "--editor") {
      line.editor = true;
    } else if (arg == "--test-keys") {
      line.testKeys = true;
    } else if (arg == "--reminders") {
      line.reminders = true;
    } else if (arg == "--help" || arg == "-h") {
      // Only sets the flag and reads on, so a bad argument later in the list still gives an error
      // instead of the help.
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
  }
  // Filled in after the loop, so the default folder is looked up only when the arguments named
  // none.
  if (line.dataDir.empty()) line.dataDir = DataFolder::Default();
  return line;
}

}  // namespace dw
