#pragma once
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"

namespace dw {
struct AdEvent;
class AdNetwork;
}  // namespace dw

namespace dw::game {

/// The game's client of the ad network: keeps an interstitial and a rewarded ad loaded, shows the banner,
/// shows an interstitial on every third chain step at the earliest (the camera turn or the level finish
/// waits behind it) and grants the gift box reward of a watched rewarded ad.
class AdManagerService : public dw::Component {
 public:
  /// Which reward a received rewarded-ad reward grants; 0 = the gift box reward.
  int rewardIndex = 0;
  /// What waits behind the current interstitial: 0 = the camera turn of a chain step, 1 = the level finish.
  int interIndex = 0;
  /// Chain steps since the last interstitial or gift-box rewarded ad.
  int adCounter = 0;
  /// Ad unit of the rewarded ad; the network's setting unless the scene names one.
  std::string rewardedID;
  /// Ad unit of the interstitial; the network's setting unless the scene names one.
  std::string interID;
  /// Ad unit of the banner; the network's setting unless the scene names one.
  std::string bannerAdUnitId;
  /// Consecutive failed interstitial loads.
  int retryAttempt = 0;
  /// Consecutive failed rewarded-ad loads.
  int retryAttempt2 = 0;

  /// Fields a scene may set: "rewardedID", "interID", "bannerAdUnitId" (16 lower-case hex digits each).
  static void Describe(dw::TypeBuilder<AdManagerService>& type);

  /// Fills the ad units the scene left empty from the network's settings.
  void OnCreate() override;
  /// Subscribes "insAd" and "insAdEnd" and sets the SDK up.
  void OnStart() override;

  /// A chain step: shows an interstitial when one is due, otherwise turns the camera to the new element.
  void ShowInterstitialAd();
  /// The level's last element is done: shows an interstitial when one is due, otherwise finishes the level.
  void ShowInterstitialAdOnLevelFinish();
  /// Shows the rewarded ad when one is loaded (the gift box's button).
  void ShowReward();
  /// Chooses the reward; index 0 also asks the network to show the rewarded ad, ready or not.
  void ShowReward(int index);
  /// Grants the gift box reward to the gift box in the scene, if there is one.
  void GiveReward1(bool b);
  /// Creates the banner at the bottom centre on a white background.
  void InitializeBannerAds();
  /// Asks the network for an interstitial of `interID`.
  void LoadInterstitial();
  /// Asks the network for a rewarded ad of `rewardedID`.
  void LoadRewardedAd();
  /// Registers the handlers, sets the key and user id and initialises the SDK.
  void PrepareGeneral();

  /// Ad network events, each for the ad unit and information the network reports.
  void OnInterstitialLoadedEvent(const dw::AdEvent& info);
  void OnInterstitialLoadFailedEvent(const dw::AdEvent& info);
  void OnInterstitialDisplayedEvent(const dw::AdEvent& info);
  /// Reloads, and runs what was waiting behind the interstitial so the game never stalls.
  void OnInterstitialAdFailedToDisplayEvent(const dw::AdEvent& info);
  void OnInterstitialClickedEvent(const dw::AdEvent& info);
  /// Runs what was waiting behind the interstitial, then loads the next one.
  void OnInterstitialHiddenEvent(const dw::AdEvent& info);
  void OnRewardedAdLoadedEvent(const dw::AdEvent& info);
  void OnRewardedAdLoadFailedEvent(const dw::AdEvent& info);
  void OnRewardedAdDisplayedEvent(const dw::AdEvent& info);
  void OnRewardedAdFailedToDisplayEvent(const dw::AdEvent& info);
  void OnRewardedAdClickedEvent(const dw::AdEvent& info);
  void OnRewardedAdHiddenEvent(const dw::AdEvent& info);
  void OnRewardedAdRevenuePaidEvent(const dw::AdEvent& info);
  /// The player watched the rewarded ad to the end: grants the chosen reward.
  void OnRewardedAdReceivedRewardEvent(const dw::AdEvent& info);

  /// Longest wait between two load retries is 2 to this power, in seconds.
  static constexpr int kMaxRetryExponent = 6;

 private:
  /// Called by the network once it is initialised: loads both ads and shows the banner.
  void OnSdkInitialized();
  /// Points the camera at the level's current chain element for a moment.
  void TurnCameraToCurrentElement();
  /// Runs what waits behind the interstitial that has just gone.
  void ResumeAfterInterstitial();
  /// Seconds before the next load after `attempt` consecutive failures.
  static double RetryDelay(int attempt);
  dw::AdNetwork& Network() const;
};

}  // namespace dw::game
