// A host with a window builds a scene's objects ahead of the frame that completes its load, a piece
// between frames; the game must not be able to tell: the same lines on the same frames, the same save,
// and a broken scene refused by the same frame, whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ChainPlayer.h"
#include "game/PlayBot.h"
#include "support/GameHost.h"

namespace dw::test {
namespace {

/// What a run showed: each frame's new log lines (errors marked), the pieces built between frames,
/// the loaded scenes and the stored progress at the end.
struct PlayedRun {
  std::vector<std::vector<std::string>> linesByFrame;
  int pieces = 0;
  std::vector<std::string> scenes;
  int64_t currentLevel = -1;
  int64_t levelProgress = -1;
  int exitCode = 0;
};

PlayedRun Play(bool builtAhead, const GameHostOptions& options, int frames, bool bot) {
  PlayedRun run;
  GameHost game(options);
  game.Start();
  if (bot) game.engine().AddModule(std::make_unique<game::PlayBot>(game::PlayEveryIsland(), false));
  size_t seen = 0;
  for (int frame = 0; frame < frames && !game.engine().QuitRequested(); ++frame) {
    // No time at all for each piece: one root object's tree at a time, the most pieces there can be
    while (builtAhead && game.engine().PrepareNextFrame(0.0)) {
      game.engine().RunLoadingFrame();
      ++run.pieces;
    }
    game.Step();
    const std::vector<LogLine> lines = game.log().Lines();
    std::vector<std::string> now;
    for (; seen < lines.size(); ++seen) now.push_back((lines[seen].error ? "error: " : "") + lines[seen].text);
    run.linesByFrame.push_back(now);
  }
  run.scenes = game.LoadedSceneNames();
  run.exitCode = game.engine().ExitCode();
  if (!game.engine().QuitRequested()) {
    game.engine().Shutdown();
    run.currentLevel = game.store().GetInt("currentLevel", -1);
    run.levelProgress = game.store().GetInt("levelProgress", -1);
  }
  return run;
}

TEST(SceneBuiltAhead, TheGamePlaysTheSameFramesWhetherItsScenesAreBuiltAheadOrInTheirFrame) {
  const PlayedRun inFrame = Play(false, {}, 900, true);
  const PlayedRun ahead = Play(true, {}, 900, true);
  // The splash scene and the first island, each many root objects
  EXPECT_GT(ahead.pieces, 20) << "the loads were cut into pieces";
  ASSERT_EQ(inFrame.linesByFrame.size(), ahead.linesByFrame.size());
  for (size_t frame = 0; frame < inFrame.linesByFrame.size(); ++frame) {
    ASSERT_EQ(inFrame.linesByFrame[frame], ahead.linesByFrame[frame]) << "frame " << frame;
  }
  EXPECT_EQ(inFrame.scenes, ahead.scenes);
  EXPECT_EQ(inFrame.levelProgress, ahead.levelProgress);
  EXPECT_EQ(inFrame.currentLevel, ahead.currentLevel);
}

TEST(SceneBuiltAhead, ABrokenSceneIsRefusedWholeByTheFrameThatWouldHaveBuiltIt) {
  // Good roots first, so pieces of the file are built before the bad one is met
  GameHostOptions options;
  options.scenes["Level 0"] =
      R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C"}]}, {"name": "D"},)"
      R"( {"name": "Broken", "components": [{"type": "NoSuchComponent"}]}, {"name": "E"}]})";
  const PlayedRun inFrame = Play(false, options, 30, false);
  const PlayedRun ahead = Play(true, options, 30, false);
  EXPECT_GT(ahead.pieces, 3);
  ASSERT_EQ(inFrame.linesByFrame.size(), ahead.linesByFrame.size());
  bool refused = false;
  for (size_t frame = 0; frame < inFrame.linesByFrame.size(); ++frame) {
    ASSERT_EQ(inFrame.linesByFrame[frame], ahead.linesByFrame[frame]) << "frame " << frame;
    for (const std::string& line : ahead.linesByFrame[frame]) {
      refused = refused || (line.find("error: Refused scene 'Level 0'") == 0 && line.find("NoSuchComponent") != std::string::npos);
    }
  }
  EXPECT_TRUE(refused) << "one error line names the scene and what is wrong";
  EXPECT_EQ(ahead.scenes, std::vector<std::string>{"Splash"}) << "nothing of the broken scene joins the game";
  EXPECT_EQ(2, ahead.exitCode);
}

}  // namespace
}  // namespace dw::test
