/*
 * Assembles a headless engine with the platform, the game's types and a play bot, in that order,
 * ready for the caller to boot.
 */
#include "game/BotGame.h"

#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/services/AndroidBridge.h"

namespace dw::game {

BotGame::BotGame(const std::filesystem::path& assetsDir, const std::filesystem::path& dataDir,
                 std::vector<BotStep> plan, bool keepRecords) {
  dw::EngineOptions options;
  options.assetsDir = assetsDir;
  options.dataDir = dataDir;
  options.headless = true;
  engine_ = std::make_unique<dw::Engine>(options);
  dw::InstallPlatform(*engine_);
  RegisterGame(*engine_);
  // The engine owns the bot, so bot_ is a plain pointer that lives no longer than engine_.
  bot_ = static_cast<PlayBot*>(&engine_->AddModule(std::make_unique<PlayBot>(std::move(plan), keepRecords)));
  if (!keepRecords) {
    dw::Audio(*engine_).KeepRecord(false);
    dw::AndroidBridge::Of(*engine_).KeepRecord(false);
  }
}

// Defined here because unique_ptr needs the complete Engine type to delete it.
BotGame::~BotGame() = default;

}  // namespace dw::game
