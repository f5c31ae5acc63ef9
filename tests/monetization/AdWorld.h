#pragma once
// The real game with its real splash scene (hub, services and the ad service) on a level scene of docks
// written by the test, and the local ad network configured through the shipped ads settings.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/HCService.h"
#include "level/Dock.h"
#include "monetization/AdManagerService.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/PublisherKit.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneObject.h"
#include "platform/camera/VirtualCamera.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"
#include "support/GameScenes.h"
#include "support/IslandRig.h"

namespace dw::test {

/// How the ad test game is set up.
struct AdWorldOptions {
  /// Fields written over the shipped config/ads.json ("fillRate", "loadDelaySeconds", ...).
  nlohmann::json ads = nlohmann::json::object();
  /// Fields of the splash scene's AdManagerService.
  nlohmann::json adService = nlohmann::json::object();
  /// Docks of the level's chain, "Dock0" first.
  int docks = 5;
  /// More objects of the level scene.
  std::vector<nlohmann::json> objects;
  /// Progress stored before the start ("currentLevel", "currentColor", ...).
  std::map<std::string, int64_t> storeInts;
  /// Whether the install is in the "azReklam" sample (unset: whatever a fresh install id says).
  std::optional<bool> sample;
  /// Skin palette of the player configuration, as a JSON list of colours (empty: the real table).
  nlohmann::json palette;
  /// The data folder of an earlier run to start from.
  std::filesystem::path dataFrom;
};

/// The game booted on the real splash scene and a level of docks.
class AdWorld {
 public:
  /// Install ids whose "azReklam" answer is known: in the sample, and not.
  static constexpr const char* kSampleId = "00000000000000000000000000000000";
  static constexpr const char* kOutsideId = "11111111111111111111111111111111";
  /// An ad unit the network does not know: every load of it fails.
  static constexpr const char* kUnknownUnit = "ffffffffffffffff";

  explicit AdWorld(AdWorldOptions options) : options_(std::move(options)), game_(HostOptions(options_, installFolder_)) {}

  /// Boots, plays until the level is prepared and the network is initialised; false if that never came.
  bool Start() {
    if (!game_.StartAndPlay()) return false;
    if (options_.sample && Publisher(engine()).IsPlayerSample("azReklam") != *options_.sample) {
      ADD_FAILURE() << "the install id does not give the expected \"azReklam\" answer";
      return false;
    }
    return game_.StepUntil([&] { return network().Initialised(); });
  }

  GameHost& game() { return game_; }
  Engine& engine() { return game_.engine(); }
  LocalAdNetwork& network() { return *engine().FindModule<LocalAdNetwork>(); }
  AdManagerService& ads() { return *game_.hub().adService; }
  MechanicManager& mechanics() { return game_.mechanics(); }

  /// The object at a path of the loaded scenes ("Dock1", "Dock1/Demand").
  SceneObject& Find(const std::string& path) {
    if (SceneObject* object = engine().FindObject(path)) return *object;
    throw std::logic_error("AdWorld: no object at '" + path + "'");
  }
  /// Completes the chain element "Dock<index>" as its filled demand would.
  void Complete(int index) { Find("Dock" + std::to_string(index)).GetComponent<Dock>()->ChainCompleted(); }
  /// What the follow camera looks at.
  SceneObject* CameraTarget() { return mechanics().vcam->LookAt().Get(); }
  /// Runs frames for at least `seconds`, as a player waits: the game's clock stands still under an open ad.
  void StepSeconds(double seconds) {
    const double until = engine().HostTime() + seconds;
    while (engine().HostTime() < until) game_.Step();
  }
  bool WaitInterstitialReady(int maxFrames = 60 * 30) {
    return game_.StepUntil([&] { return network().IsInterstitialReady(ads().interID); }, maxFrames);
  }
  bool WaitRewardedReady(int maxFrames = 60 * 30) {
    return game_.StepUntil([&] { return network().IsRewardedReady(ads().rewardedID); }, maxFrames);
  }
  bool WaitAdClosed(int maxFrames = 60 * 30) {
    return game_.StepUntil([&] { return !network().IsShowing(); }, maxFrames);
  }

 private:
  static GameHostOptions HostOptions(const AdWorldOptions& options, const TempDir& installFolder) {
    GameHostOptions host;
    std::vector<nlohmann::json> objects = options.objects;
    std::vector<std::string> chain;
    for (int i = 0; i < options.docks; ++i) {
      const std::string name = "Dock" + std::to_string(i);
      objects.push_back(island::Dock(name, Vec3(6.0f * static_cast<float>(i), 0.0f, 12.0f), StockType::Wood, 3));
      chain.push_back(name);
    }
    host.scenes["Level 0"] = island::Level(objects, chain);
    host.scenes["Splash"] = EditedSplash([&](nlohmann::json& scene) {
      for (nlohmann::json& component : scene["objects"][0]["components"]) {
        if (component["type"] == "AdManagerService") component["fields"] = options.adService;
      }
    });
    host.buildList = std::vector<std::string>{"Splash", "Level 0"};
    std::ifstream shipped(GameHost::SourceAssets() / "config" / "ads.json");
    nlohmann::json ads = nlohmann::json::parse(shipped);
    ads.update(options.ads);
    host.files["config/ads.json"] = ads.dump();
    if (!options.palette.is_null()) {
      std::ifstream real(GameHost::SourceAssets() / "config" / "PlayerConfiguration.json");
      nlohmann::json table = nlohmann::json::parse(real);
      table["fields"]["skinColors"] = options.palette;
      host.files["config/PlayerConfiguration.json"] = table.dump();
    }
    host.storeInts = options.storeInts;
    host.memoryMb = 8000;
    if (options.sample) {
      installFolder.Write("install-id", std::string(*options.sample ? kSampleId : kOutsideId) + "\n");
      host.dataFrom = installFolder.Path();
    }
    if (!options.dataFrom.empty()) host.dataFrom = options.dataFrom;
    return host;
  }

  AdWorldOptions options_;
  TempDir installFolder_;
  GameHost game_;
};

}  // namespace dw::test
