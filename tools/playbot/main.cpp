// driftwood_playbot: plays an island with code-made pointer input and writes that input as a script,
// so that `driftwood --headless --input FILE` repeats the run. Used to make the whole-game test data:
//   driftwood_playbot "$(mktemp -d)" tests/data/level0-playthrough.jsonl
// With DRIFTWOOD_BOT_TRACE=1 it prints where it is and what it is after every two seconds of play.
#include <cstdio>
#include <string>
#include <vector>

#include "game/BotGame.h"
#include "game/ChainPlayer.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: driftwood_playbot DATA_DIR OUTPUT.jsonl [EXTRA_FRAMES]\n");
    return 2;
  }
  const int extraFrames = argc > 3 ? std::stoi(argv[3]) : 180;
  std::vector<dw::game::BotStep> plan;
  plan.push_back(dw::game::PlayChainToTheEnd());
  const dw::game::BotGame game(DRIFTWOOD_SOURCE_ASSETS, argv[1], std::move(plan));
  dw::Engine& engine = game.GetEngine();
  dw::game::PlayBot* bot = &game.Bot();
  engine.Boot();
  int64_t after = -1;
  while (after != 0 && !engine.QuitRequested()) {
    engine.RunFrame();
    if (bot->Failed()) break;
    if (bot->Finished() && after < 0) after = extraFrames;
    if (after > 0) --after;
  }
  engine.Shutdown();
  if (engine.QuitRequested() && engine.ExitCode() != 0) return engine.ExitCode();
  if (bot->Failed()) {
    std::fprintf(stderr, "driftwood_playbot: stuck at '%s' on frame %lld\n", bot->CurrentLabel().c_str(),
                 static_cast<long long>(engine.FrameCount()));
    return 1;
  }
  bot->WriteScript(argv[2]);
  std::printf("driftwood_playbot: %zu events, last on frame %lld, island done on frame %lld\n", bot->Recorded().size(),
              static_cast<long long>(bot->Recorded().empty() ? -1 : bot->Recorded().back().frame),
              static_cast<long long>(engine.FrameCount() - extraFrames));
  return 0;
}
