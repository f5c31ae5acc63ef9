#pragma once
#include <functional>
#include <string>

#include "platform/services/AdSettings.h"
#include "platform/base/Math.h"

namespace dw {

/// The two full-screen ad formats.
enum class AdFormat { Interstitial, Rewarded };

/// What an ad event reports.
enum class AdEventKind {
  Loaded,
  LoadFailed,
  Displayed,
  DisplayFailed,
  Clicked,
  Hidden,
  /// Rewarded ads only: the impression earned revenue.
  RevenuePaid,
  /// Rewarded ads only: the ad was watched to the end.
  ReceivedReward,
};

/// Where a banner sits on the screen.
enum class BannerPosition { BottomCenter, TopCenter };

/// One event of the ad network, delivered on the main thread between frames.
struct AdEvent {
  /// Which kind of ad the event is about.
  AdFormat format = AdFormat::Interstitial;
  /// What happened.
  AdEventKind kind = AdEventKind::Loaded;
  /// The ad unit the event is about.
  std::string adUnitId;
  /// The network that served the ad.
  std::string networkName = "local";
  /// Revenue of the impression in dollars (RevenuePaid).
  double revenue = 0.0;
  /// Why a load or display failed (LoadFailed, DisplayFailed); 0 otherwise.
  int errorCode = 0;
  /// Words for the failure.
  std::string errorMessage;
  /// Name of the reward (ReceivedReward).
  std::string rewardLabel;
  /// Amount of the reward (ReceivedReward).
  int rewardAmount = 0;
};

/// The ad mediation SDK as the game calls it. Every outcome arrives later as an event, never
/// inside the call that caused it.
class AdNetwork {
 public:
  /// Called once the SDK is initialised.
  using InitialisedHandler = std::function<void()>;
  /// Called for one ad event.
  using EventHandler = std::function<void(const AdEvent&)>;

  virtual ~AdNetwork() = default;

  /// The build's SDK key, ad unit ids and user id.
  virtual const AdSettings& Settings() const = 0;

  /// Sets the handler called when initialisation completes.
  virtual void SetSdkInitialisedHandler(InitialisedHandler handler) = 0;
  /// Sets the SDK key used by `Initialise`.
  virtual void SetSdkKey(const std::string& sdkKey) = 0;
  /// Sets the id the SDK reports for this user.
  virtual void SetUserId(const std::string& userId) = 0;
  /// Starts the SDK; the initialised handler follows between frames.
  virtual void Initialise() = 0;
  /// Adds a handler for one event of one format (several handlers of one event all run, in order).
  virtual void AddEventHandler(AdFormat format, AdEventKind kind, EventHandler handler) = 0;

  /// Asks for an interstitial of the ad unit; Loaded or LoadFailed follows.
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  /// Whether an interstitial of the ad unit is loaded and not yet shown.
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  /// Shows the loaded interstitial; Displayed then Hidden, or DisplayFailed, follow.
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;
  /// Asks for a rewarded ad of the ad unit; Loaded or LoadFailed follows.
  virtual void LoadRewarded(const std::string& adUnitId) = 0;
  /// Whether a rewarded ad of the ad unit is loaded and not yet shown.
  virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
  /// Shows the loaded rewarded ad; Displayed, RevenuePaid, ReceivedReward (if watched) and Hidden,
  /// or DisplayFailed, follow.
  virtual void ShowRewarded(const std::string& adUnitId) = 0;

  /// Creates the banner of the ad unit at a screen position (hidden until shown).
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  /// Sets the colour behind the banner.
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  /// Shows the created banner.
  virtual void ShowBanner(const std::string& adUnitId) = 0;
};

}  // namespace dw
