#pragma once
#include <string>
#include <vector>

#include "platform/services/AdNetwork.h"
#include "platform/services/AdSettings.h"
#include "platform/seams/EngineModule.h"

namespace dw {

class Engine;

/// Desktop stand-in of the ad mediation SDK. Loads succeed (at the fill rate) or fail after the
/// load delay; a shown ad stays open for `showSeconds` and then closes by itself, a rewarded ad
/// granting its reward when it stays open to the end. Outcomes wait in a queue and are delivered
/// at the end of the frame; chance draws come from the engine's seeded random numbers.
/// An open interstitial or rewarded ad covers the game as another activity does on a phone: at the end
/// of the frame it opened the game gets its application-pause call (true) and the engine is covered (no
/// game time, no input for the game); at the end of the frame it closed the cover goes, the pause call
/// (false) comes, and then the Hidden event. Delays and show times run on the engine's host clock.
class LocalAdNetwork : public EngineModule, public AdNetwork {
 public:
  /// A network with the settings of the engine's asset and data folders; throws `LoadError` on a
  /// malformed setting.
  explicit LocalAdNetwork(Engine& engine);
  /// A network with the given settings.
  LocalAdNetwork(Engine& engine, AdSettings settings);

  /// The settings read at start.
  const AdSettings& Settings() const override { return settings_; }
  /// Keeps the handler run when initialisation is reported.
  void SetSdkInitialisedHandler(InitialisedHandler handler) override;
  /// Keeps the key (the local network accepts any).
  void SetSdkKey(const std::string& sdkKey) override;
  /// Keeps the user id.
  void SetUserId(const std::string& userId) override;
  /// Queues the initialised report; throws std::logic_error on a second call.
  void Initialise() override;
  /// Adds a handler; throws std::logic_error for an event the format does not have.
  void AddEventHandler(AdFormat format, AdEventKind kind, EventHandler handler) override;
  /// Starts an interstitial load that ends after the load delay (ignored while one is loading, loaded or open).
  void LoadInterstitial(const std::string& adUnitId) override;
  /// Whether the interstitial of this ad unit is loaded.
  bool IsInterstitialReady(const std::string& adUnitId) const override;
  /// Opens the loaded interstitial, or reports a display failure.
  void ShowInterstitial(const std::string& adUnitId) override;
  /// Starts a rewarded load that ends after the load delay (ignored while one is loading, loaded or open).
  void LoadRewarded(const std::string& adUnitId) override;
  /// Whether the rewarded ad of this ad unit is loaded.
  bool IsRewardedReady(const std::string& adUnitId) const override;
  /// Opens the loaded rewarded ad, or reports a display failure.
  void ShowRewarded(const std::string& adUnitId) override;
  /// Creates the banner (an error line when the ad unit is not the configured one).
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  /// Sets the colour behind the banner.
  void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
  /// Puts the banner on screen; throws std::logic_error before CreateBanner.
  void ShowBanner(const std::string& adUnitId) override;

  /// Whether a full-screen ad is open.
  bool IsShowing() const { return showing_ != nullptr; }
  /// Format of the open ad; meaningful while `IsShowing()`.
  AdFormat ShowingFormat() const;
  /// The player closes the open ad now; a rewarded ad closed before its time is up grants nothing.
  void Close();
  /// Whether a shown ad closes by itself when its time is up (headless, the default) or stays open
  /// until `Close` (with a window, where the player presses its close button).
  void SetClosesByItself(bool closes) { closesByItself_ = closes; }
  /// Whether a shown ad closes by itself when its time is up.
  bool ClosesByItself() const { return closesByItself_; }
  /// The player taps the open ad.
  void Click();
  /// Whether the SDK was initialised.
  bool Initialised() const { return initialised_; }
  /// The key the game set.
  const std::string& SdkKey() const { return sdkKey_; }
  /// The user id the game set.
  const std::string& UserId() const { return userId_; }
  /// Whether the banner is on screen.
  bool BannerShowing() const { return bannerShowing_; }
  /// Where the banner sits.
  BannerPosition GetBannerPosition() const { return bannerPosition_; }
  /// The colour behind the banner.
  Color BannerBackgroundColor() const { return bannerColor_; }

  /// Completes due loads, closes an ad whose time is up and delivers the queued events.
  void EndFrame(Engine& engine) override;

 private:
  enum class SlotState { Empty, Loading, Ready, Showing };
  struct Slot {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    SlotState state = SlotState::Empty;
    double dueTime = 0.0;
    bool fills = false;
  };
  struct Pending {
    bool initialised = false;
    AdEvent event;
  };
  struct Handler {
    AdFormat format = AdFormat::Interstitial;
    AdEventKind kind = AdEventKind::Loaded;
    EventHandler call;
  };

  void RequireInitialise(const char* operation) const;
  void Load(Slot& slot, const std::string& adUnitId);
  void Show(Slot& slot, const std::string& adUnitId);
  void Finish(bool watched);
  void Queue(const Slot& slot, AdEventKind kind, int errorCode = 0, std::string errorMessage = {});
  const std::string& UnitOf(AdFormat format) const;
  void Deliver(const Pending& pending);

  Engine& engine_;
  AdSettings settings_;
  InitialisedHandler initialisedHandler_;
  std::vector<Handler> handlers_;
  std::vector<Pending> queue_;
  Slot interstitial_;
  Slot rewarded_;
  Slot* showing_ = nullptr;
  double showEnd_ = 0.0;
  std::string sdkKey_;
  std::string userId_;
  bool initialised_ = false;
  bool closesByItself_ = true;
  bool watchedToEnd_ = false;
  bool covering_ = false;
  bool bannerCreated_ = false;
  bool bannerShowing_ = false;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  Color bannerColor_;
};

/// The ad network of this engine; throws std::logic_error when `InstallPlatform` was not called.
AdNetwork& Ads(Engine& engine);

}  // namespace dw
