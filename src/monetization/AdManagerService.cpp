/*
 * Loads and shows the ads and makes the level flow wait for interstitials. LevelManager fires
 * "insAd" after a chain step and "insAdEnd" after the last one; each either shows an interstitial
 * or goes straight on to the camera turn or to LevelFinished. When an ad is shown, that follow-up
 * runs from the network's hidden or display-failed event instead, and interIndex remembers which
 * of the two is owed. adCounter spaces the interstitials out, and each format has its own retry
 * counter for failed loads.
 */
#include "monetization/AdManagerService.h"

#include <algorithm>
#include <cmath>

#include "core/HCService.h"
#include "core/TrackService.h"
#include "level/LevelManager.h"
#include "monetization/GiftBoxFlying.h"
#include "persistence/DataService.h"
#include "platform/services/AdNetwork.h"
#include "platform/Engine.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/PublisherKit.h"
#include "platform/object/Registry.h"
#include "stock/MechanicManager.h"

namespace dw::game {

namespace {

// Chain steps counted since the last reset before an interstitial is due: after a reset, steps 1
// and 2 only turn the camera, and step 3 may show an ad.
constexpr int kDueAfterSteps = 3;
const char* const kSampleTest = "azReklam";
const char* const kUserId = "USER_ID";

// Levels 0 and 1 count as early; for players in the sample, interstitials begin at level 2.
bool IsEarlyLevel(int level) { return level == 0 || level == 1; }

}  // namespace

void AdManagerService::Describe(TypeBuilder<AdManagerService>& type) {
  type.Field("rewardedID", &AdManagerService::rewardedID)
      .Field("interID", &AdManagerService::interID)
      .Field("bannerAdUnitId", &AdManagerService::bannerAdUnitId)
      .Method("LoadInterstitial", &AdManagerService::LoadInterstitial)
      .Method("LoadRewardedAd", &AdManagerService::LoadRewardedAd)
      .Method("ShowInterstitialAd", &AdManagerService::ShowInterstitialAd)
      .Method("ShowInterstitialAdOnLevelFinish", &AdManagerService::ShowInterstitialAdOnLevelFinish)
      .Method("ShowReward", static_cast<void (AdManagerService::*)()>(&AdManagerService::ShowReward))
      .Method("InitializeBannerAds", &AdManagerService::InitializeBannerAds);
}

AdNetwork& AdManagerService::Network() const { return Ads(GetEngine()); }

void AdManagerService::OnCreate() {
  const AdSettings& settings = Network().Settings();
  // An id already set on the component wins; only an empty one is filled from the network's
  // settings.
  if (rewardedID.empty()) rewardedID = settings.rewardedAdUnit;
  if (interID.empty()) interID = settings.interstitialAdUnit;
  if (bannerAdUnitId.empty()) bannerAdUnitId = settings.bannerAdUnit;
}

void AdManagerService::OnStart() {
  TrackService& track = *HCService::instance->trackService;
  const Ref<AdManagerService> self(this);
  track.Subscribe("insAd", [self] { self->ShowInterstitialAd(); }, "void ShowInterstitialAd()");
  track.Subscribe("insAdEnd", [self] { self->ShowInterstitialAdOnLevelFinish(); }, "void ShowInterstitialAdOnLevelFinish()");
  PrepareGeneral();
}

void AdManagerService::PrepareGeneral() {
  AdNetwork& network = Network();
  const Ref<AdManagerService> self(this);
  // Set before Initialise, so the handler is in place whenever the network reports that it is
  // ready. Loading starts from there, not from here.
  network.SetSdkInitialisedHandler([self] {
    if (self) self->OnSdkInitialized();
  });
  network.SetSdkKey(network.Settings().sdkKey);
  network.SetUserId(kUserId);
  network.Initialise();

  using Handler = void (AdManagerService::*)(const AdEvent&);
  const auto add = [&network, self](AdFormat format, AdEventKind kind, Handler handler) {
    network.AddEventHandler(format, kind, [self, handler](const AdEvent& event) {
      // The network outlives the service in a test engine; a service that is gone hears nothing
      if (AdManagerService* service = self.Get()) (service->*handler)(event);
    });
  };
  add(AdFormat::Rewarded, AdEventKind::ReceivedReward, &AdManagerService::OnRewardedAdReceivedRewardEvent);
  add(AdFormat::Interstitial, AdEventKind::Loaded, &AdManagerService::OnInterstitialLoadedEvent);
  add(AdFormat::Interstitial, AdEventKind::LoadFailed, &AdManagerService::OnInterstitialLoadFailedEvent);
  add(AdFormat::Interstitial, AdEventKind::Displayed, &AdManagerService::OnInterstitialDisplayedEvent);
  add(AdFormat::Interstitial, AdEventKind::DisplayFailed, &AdManagerService::OnInterstitialAdFailedToDisplayEvent);
  add(AdFormat::Interstitial, AdEventKind::Clicked, &AdManagerService::OnInterstitialClickedEvent);
  add(AdFormat::Interstitial, AdEventKind::Hidden, &AdManagerService::OnInterstitialHiddenEvent);
  add(AdFormat::Rewarded, AdEventKind::Loaded, &AdManagerService::OnRewardedAdLoadedEvent);
  add(AdFormat::Rewarded, AdEventKind::LoadFailed, &AdManagerService::OnRewardedAdLoadFailedEvent);
  add(AdFormat::Rewarded, AdEventKind::Displayed, &AdManagerService::OnRewardedAdDisplayedEvent);
  add(AdFormat::Rewarded, AdEventKind::Clicked, &AdManagerService::OnRewardedAdClickedEvent);
  add(AdFormat::Rewarded, AdEventKind::RevenuePaid, &AdManagerService::OnRewardedAdRevenuePaidEvent);
  add(AdFormat::Rewarded, AdEventKind::Hidden, &AdManagerService::OnRewardedAdHiddenEvent);
  add(AdFormat::Rewarded, AdEventKind::DisplayFailed, &AdManagerService::OnRewardedAdFailedToDisplayEvent);
}

void AdManagerService::OnSdkInitialized() {
  LoadRewardedAd();
  LoadInterstitial();
  InitializeBannerAds();
  // The banner must exist before it is shown, so this follows InitializeBannerAds.
  Network().ShowBanner(bannerAdUnitId);
}

void AdManagerService::InitializeBannerAds() {
  AdNetwork& network = Network();
  network.CreateBanner(bannerAdUnitId, BannerPosition::BottomCenter);
  network.SetBannerBackgroundColor(bannerAdUnitId, Color{1.0f, 1.0f, 1.0f, 1.0f});
}

void AdManagerService::LoadInterstitial() { Network().LoadInterstitial(interID); }

void AdManagerService::LoadRewardedAd() { Network().LoadRewarded(rewardedID); }

// Handles a chain step that is not the last. The step is counted first, so the present one is
// included in the comparison with kDueAfterSteps.
void AdManagerService::ShowInterstitialAd() {
  interIndex = 0;
  adCounter += 1;
  AdNetwork& network = Network();
  // When no ad is ready, or the sample rule holds it back, adCounter is not reset. A count of 3
  // with nothing loaded becomes 4 at the next step, which can then show the ad at once.
  if (network.IsInterstitialReady(interID) && adCounter >= kDueAfterSteps) {
    // The sample is asked only when an ad would be shown
    const bool sample = Publisher(GetEngine()).IsPlayerSample(kSampleTest);
    if (!sample || !IsEarlyLevel(HCService::instance->dataService->currentLevel)) {
      adCounter = 0;
      network.ShowInterstitial(interID);
      // The camera turn is left to ResumeAfterInterstitial, so it does not run behind the ad.
      return;
    }
  }
  TurnCameraToCurrentElement();
}

// Handles the end of the chain. This does not raise adCounter, so finishing a level with the count
// at 2 shows no ad and carries the 2 into the next level, as long as this service lives on.
void AdManagerService::ShowInterstitialAdOnLevelFinish() {
  interIndex = 1;
  AdNetwork& network = Network();
  LevelManager& level = *HCService::instance->mechanicManager->levelManager;
  if (!network.IsInterstitialReady(interID) || adCounter < kDueAfterSteps) {
    level.LevelFinished();
    return;
  }
  // Both conditions are needed to skip the ad: a sampled player on level 1 goes straight on, while
  // one on level 2 sees it.
  if (Publisher(GetEngine()).IsPlayerSample(kSampleTest) && IsEarlyLevel(HCService::instance->dataService->currentLevel)) {
    level.LevelFinished();
    return;
  }
  adCounter = 0;
  network.ShowInterstitial(interID);
}

void AdManagerService::TurnCameraToCurrentElement() {
  MechanicManager& mechanics = *HCService::instance->mechanicManager;
  const std::vector<Ref<SceneObject>>& chain = mechanics.levelManager->levelChainObjects;
  // ChainContinue raises levelProgress before it fires "insAd", so this index already names the
  // next element to complete.
  const int current = HCService::instance->dataService->levelProgress;
  // Past the chain's end there is no element to look at
  if (current < 0 || static_cast<size_t>(current) >= chain.size()) return;
  StartRoutine(mechanics.CameraLookAt(chain[static_cast<size_t>(current)]), "CameraLookAt");
}

void AdManagerService::ResumeAfterInterstitial() {
  // 1 means the ad was opened at the end of the chain and the level still has to finish; 0 means
  // it came between two steps and only the camera turn is owed.
  if (interIndex != 0) {
    HCService::instance->mechanicManager->levelManager->LevelFinished();
  } else {
    TurnCameraToCurrentElement();
  }
}

void AdManagerService::ShowReward() {
  AdNetwork& network = Network();
  if (!network.IsRewardedReady(rewardedID)) return;
  // A rewarded ad also restarts the interstitial count, so at least three more chain steps pass
  // before the next interstitial.
  adCounter = 0;
  network.ShowRewarded(rewardedID);
}

void AdManagerService::ShowReward(int index) {
  // The index is kept for OnRewardedAdReceivedRewardEvent, which pays out only for 0; other values
  // show no ad here.
  rewardIndex = index;
  if (index == 0) Network().ShowRewarded(rewardedID);
}

void AdManagerService::GiveReward1(bool b) {
  (void)b;
  // With no flying gift box in the scene there is nothing to pay out, and the call does nothing.
  if (GiftBoxFlying* box = GetEngine().FindObjectOfType<GiftBoxFlying>()) box->GetReward();
}

double AdManagerService::RetryDelay(int attempt) {
  // The delay doubles with each failure until the exponent reaches kMaxRetryExponent. Below that
  // cap, attempt 1 gives 2 and attempt 3 gives 8.
  return std::pow(2.0, static_cast<double>(std::min(kMaxRetryExponent, attempt)));
}

void AdManagerService::OnInterstitialLoadedEvent(const AdEvent& info) {
  (void)info;
  // A successful load ends the run of failures, so the next failure starts again from the shortest
  // delay.
  retryAttempt = 0;
}

void AdManagerService::OnInterstitialLoadFailedEvent(const AdEvent& info) {
  (void)info;
  // Counted before the delay is worked out, so the first retry uses exponent 1, not 0.
  retryAttempt += 1;
  Invoke("LoadInterstitial", RetryDelay(retryAttempt));
}

void AdManagerService::OnInterstitialDisplayedEvent(const AdEvent& info) { (void)info; }

void AdManagerService::OnInterstitialAdFailedToDisplayEvent(const AdEvent& info) {
  (void)info;
  // The failed ad is replaced at once, without the growing delay used for failed loads.
  LoadInterstitial();
  // Without this the level would never finish after an ad that could not open
  ResumeAfterInterstitial();
}

void AdManagerService::OnInterstitialClickedEvent(const AdEvent& info) { (void)info; }

void AdManagerService::OnInterstitialHiddenEvent(const AdEvent& info) {
  (void)info;
  // The game goes on first; the next interstitial is then requested so that it can be ready by the
  // time one is due.
  ResumeAfterInterstitial();
  LoadInterstitial();
}

void AdManagerService::OnRewardedAdLoadedEvent(const AdEvent& info) {
  (void)info;
  retryAttempt2 = 0;
}

void AdManagerService::OnRewardedAdLoadFailedEvent(const AdEvent& info) {
  (void)info;
  // Separate from retryAttempt, so trouble loading one format does not lengthen the wait for the
  // other.
  retryAttempt2 += 1;
  Invoke("LoadRewardedAd", RetryDelay(retryAttempt2));
}

void AdManagerService::OnRewardedAdDisplayedEvent(const AdEvent& info) { (void)info; }

void AdManagerService::OnRewardedAdFailedToDisplayEvent(const AdEvent& info) {
  (void)info;
  LoadRewardedAd();
}

void AdManagerService::OnRewardedAdClickedEvent(const AdEvent& info) { (void)info; }

void AdManagerService::OnRewardedAdHiddenEvent(const AdEvent& info) {
  (void)info;
  // Requests the next rewarded ad as soon as this one closes. The gift is not given here but in
  // the received-reward event, so closing the ad alone pays nothing.
  LoadRewardedAd();
}

void AdManagerService::OnRewardedAdRevenuePaidEvent(const AdEvent& info) { (void)info; }

void AdManagerService::OnRewardedAdReceivedRewardEvent(const AdEvent& info) {
  (void)info;
  if (rewardIndex == 0) GiveReward1(false);
}

}  // namespace dw::game
