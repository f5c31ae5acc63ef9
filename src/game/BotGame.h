#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "game/PlayBot.h"

namespace dw {
class Engine;
}  // namespace dw

namespace dw::game {

/// The real game headless, with its fixed clock, steered by the play bot: the set-up the play-bot
/// tools and benchmark share. The caller adds what else it needs, then boots and runs the frames.
class BotGame {
 public:
  /// The game over `assetsDir` with its store in `dataDir`, and a bot for `plan`. Without `keepRecords`
  /// nothing keeps a record of the bot's input, the clips played or the vibrations, as for a run of hours.
  BotGame(const std::filesystem::path& assetsDir, const std::filesystem::path& dataDir, std::vector<BotStep> plan,
          bool keepRecords = true);
  ~BotGame();
  BotGame(const BotGame&) = delete;
  BotGame& operator=(const BotGame&) = delete;

  /// The engine the game runs in.
  dw::Engine& GetEngine() const { return *engine_; }
  /// The bot playing it.
  PlayBot& Bot() const { return *bot_; }

 private:
  std::unique_ptr<dw::Engine> engine_;
  PlayBot* bot_ = nullptr;
};

}  // namespace dw::game
