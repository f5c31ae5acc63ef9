/*
 * Simulates an ad SDK in-process: calls from the game change the state of an interstitial and a
 * rewarded slot and put their outcomes in a queue, and EndFrame settles what is due and hands the
 * queued events to the handlers. A slot goes from Empty through Loading and Ready to Showing and
 * back to Empty, falling back early when a load or a display fails. One pointer marks the open
 * slot, so the two formats can't be open together. Initialise must come before loads, shows and
 * CreateBanner, and CreateBanner before ShowBanner.
 */
#include "platform/services/LocalAdNetwork.h"

#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/Engine.h"
#include "platform/base/CodeLocation.h"
#include "platform/base/Log.h"

namespace dw {
namespace {

// Codes for the errorCode of failure events: the first two go with LoadFailed, the next three with
// DisplayFailed. Events without a failure carry Queue's default of 0.
constexpr int kNoFill = 204;
constexpr int kUnknownAdUnit = 404;
constexpr int kNotReady = -24;
constexpr int kAlreadyShowing = -23;
constexpr int kDisplayFailed = -5201;
constexpr double kRevenue = 0.002;

const char* FormatName(AdFormat format) { return format == AdFormat::Interstitial ? "interstitial" : "rewarded"; }

const char* KindName(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::Loaded: return "loaded";
    case AdEventKind::LoadFailed: return "load failed";
    case AdEventKind::Displayed: return "displayed";
    case AdEventKind::DisplayFailed: return "display failed";
    case AdEventKind::Clicked: return "clicked";
    case AdEventKind::Hidden: return "hidden";
    case AdEventKind::RevenuePaid: return "revenue paid";
    case AdEventKind::ReceivedReward: return "received reward";
  }
  // Reached only by a value outside the listed kinds; the switch has no default case.
  return "unknown";
}

/// One failing handler is logged and the others still run.
void Guarded(const std::string& what, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& error) {
    Log::Error("Ad event handler (" + what + ") failed: " + error.what());
  } catch (...) {
    Log::Error("Ad event handler (" + what + ") failed: unknown exception");
  }
}

}  // namespace

LocalAdNetwork::LocalAdNetwork(Engine& engine)
    : LocalAdNetwork(engine, AdSettings::Load(engine.Options().assetsDir, engine.Options().dataDir)) {}

// Queue, UnitOf and Finish read the format from the slot. A Slot starts as Interstitial, so
// without the second assignment rewarded ads would report interstitial events and be checked
// against the wrong ad unit.
LocalAdNetwork::LocalAdNetwork(Engine& engine, AdSettings settings) : engine_(engine), settings_(std::move(settings)) {
  interstitial_.format = AdFormat::Interstitial;
  rewarded_.format = AdFormat::Rewarded;
}

void LocalAdNetwork::SetSdkInitialisedHandler(InitialisedHandler handler) { initialisedHandler_ = std::move(handler); }

void LocalAdNetwork::SetSdkKey(const std::string& sdkKey) { sdkKey_ = sdkKey; }

void LocalAdNetwork::SetUserId(const std::string& userId) { userId_ = userId; }

void LocalAdNetwork::Initialise() {
  if (initialised_) Misuse("dw::LocalAdNetwork::Initialise: the SDK is initialised once per run; call it once");
  if (sdkKey_.empty()) Log::Error("Ad network: initialised without an SDK key (set ads.sdkKey in settings.json)");
  // Set at once, so loads and shows are accepted from here on, even before the queued report
  // reaches its handler.
  initialised_ = true;
  Pending pending;
  pending.initialised = true;
  queue_.push_back(std::move(pending));
}

void LocalAdNetwork::AddEventHandler(AdFormat format, AdEventKind kind, EventHandler handler) {
  if (format == AdFormat::Interstitial && (kind == AdEventKind::RevenuePaid || kind == AdEventKind::ReceivedReward)) {
    Misuse(std::string("dw::LocalAdNetwork::AddEventHandler: interstitials have no '") + KindName(kind) +
                           "' event; register it for AdFormat::Rewarded");
  }
  if (!handler) Misuse("dw::LocalAdNetwork::AddEventHandler: pass a handler that can be called");
  // Handlers run in the order they were added, and one added twice runs twice per event.
  handlers_.push_back(Handler{format, kind, std::move(handler)});
}

void LocalAdNetwork::RequireInitialise(const char* operation) const {
  if (!initialised_) {
    Misuse(std::string("dw::LocalAdNetwork::") + operation +
                           ": the SDK is not initialised; call Initialise() and wait for its handler first");
  }
}

const std::string& LocalAdNetwork::UnitOf(AdFormat format) const {
  return format == AdFormat::Interstitial ? settings_.interstitialAdUnit : settings_.rewardedAdUnit;
}

void LocalAdNetwork::LoadInterstitial(const std::string& adUnitId) {
  RequireInitialise("LoadInterstitial");
  Load(interstitial_, adUnitId);
}

void LocalAdNetwork::LoadRewarded(const std::string& adUnitId) {
  RequireInitialise("LoadRewarded");
  Load(rewarded_, adUnitId);
}

void LocalAdNetwork::Load(Slot& slot, const std::string& adUnitId) {
  // Like the real SDK, a request while one is loading, loaded or open is ignored
  if (slot.state != SlotState::Empty) return;
  slot.adUnitId = adUnitId;
  slot.state = SlotState::Loading;
  // With a delay of 0.5 s, a load requested at host time 10.0 is settled by the first EndFrame at
  // 10.5 or later. Even with no delay the slot stays Loading until an EndFrame runs.
  slot.dueTime = engine_.HostTime() + settings_.loadDelaySeconds;
  // One draw per request, whatever the fill rate, so the sequence depends on the seed alone
  slot.fills = engine_.GetRandom().Value() < settings_.fillRate;
}

bool LocalAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
  return interstitial_.state == SlotState::Ready && interstitial_.adUnitId == adUnitId;
}

bool LocalAdNetwork::IsRewardedReady(const std::string& adUnitId) const {
  return rewarded_.state == SlotState::Ready && rewarded_.adUnitId == adUnitId;
}

void LocalAdNetwork::ShowInterstitial(const std::string& adUnitId) {
  RequireInitialise("ShowInterstitial");
  Show(interstitial_, adUnitId);
}

void LocalAdNetwork::ShowRewarded(const std::string& adUnitId) {
  RequireInitialise("ShowRewarded");
  Show(rewarded_, adUnitId);
}

void LocalAdNetwork::Show(Slot& slot, const std::string& adUnitId) {
  if (showing_ != nullptr) {
    // The refusal is reported on a copy, which keeps the requested format but names the requested
    // ad unit. Writing to the slot itself would change the ad unit of an ad that is loading,
    // loaded or open.
    Slot refused = slot;
    refused.adUnitId = adUnitId;
    Queue(refused, AdEventKind::DisplayFailed, kAlreadyShowing, "another ad is open");
    return;
  }
  if (slot.state != SlotState::Ready || slot.adUnitId != adUnitId) {
    Slot refused = slot;
    refused.adUnitId = adUnitId;
    Queue(refused, AdEventKind::DisplayFailed, kNotReady, "no ad of this ad unit is loaded");
    return;
  }
  // Drawn only once a matching ad is ready and none is open, so refused calls use up no random
  // number. A failed display spends the loaded ad: the slot is emptied and needs a new load.
  if (engine_.GetRandom().Value() < settings_.failRate) {
    slot.state = SlotState::Empty;
    Queue(slot, AdEventKind::DisplayFailed, kDisplayFailed, "the ad could not be displayed");
    return;
  }
  slot.state = SlotState::Showing;
  showing_ = &slot;
  showEnd_ = engine_.HostTime() + settings_.showSeconds;
  Queue(slot, AdEventKind::Displayed);
  if (slot.format == AdFormat::Rewarded) Queue(slot, AdEventKind::RevenuePaid);
}

AdFormat LocalAdNetwork::ShowingFormat() const {
  return showing_ != nullptr ? showing_->format : AdFormat::Interstitial;
}

void LocalAdNetwork::Close() {
  // watchedToEnd_ is set by EndFrame, not worked out here. A close after the show time has passed
  // but before the next EndFrame still counts as unwatched.
  if (showing_ != nullptr) Finish(watchedToEnd_);
}

void LocalAdNetwork::Click() {
  if (showing_ != nullptr) Queue(*showing_, AdEventKind::Clicked);
}

void LocalAdNetwork::Finish(bool watched) {
  Slot& slot = *showing_;
  // Queued ahead of Hidden, so reward handlers run before the handlers that react to the ad
  // closing.
  if (watched && slot.format == AdFormat::Rewarded) Queue(slot, AdEventKind::ReceivedReward);
  // The slot is free before Hidden arrives, so a handler can load the next ad at once
  slot.state = SlotState::Empty;
  showing_ = nullptr;
  watchedToEnd_ = false;
  Queue(slot, AdEventKind::Hidden);
}

void LocalAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  RequireInitialise("CreateBanner");
  // A wrong ad unit is only logged; the banner is created all the same.
  if (adUnitId != settings_.bannerAdUnit) Log::Error("Ad network: banner ad unit \"" + adUnitId + "\" is not the configured one");
  bannerCreated_ = true;
  bannerPosition_ = position;
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
  (void)adUnitId;
  bannerColor_ = color;
}

void LocalAdNetwork::ShowBanner(const std::string& adUnitId) {
  (void)adUnitId;
  if (!bannerCreated_) Misuse("dw::LocalAdNetwork::ShowBanner: call CreateBanner first");
  bannerShowing_ = true;
}

// Copies the slot's format and ad unit into the event, so a new load into the same slot can't
// alter an event still waiting for delivery.
void LocalAdNetwork::Queue(const Slot& slot, AdEventKind kind, int errorCode, std::string errorMessage) {
  Pending pending;
  pending.event.format = slot.format;
  pending.event.kind = kind;
  pending.event.adUnitId = slot.adUnitId;
  pending.event.errorCode = errorCode;
  pending.event.errorMessage = std::move(errorMessage);
  if (kind == AdEventKind::RevenuePaid) pending.event.revenue = kRevenue;
  if (kind == AdEventKind::ReceivedReward) {
    pending.event.rewardLabel = "coins";
    pending.event.rewardAmount = 1;
  }
  queue_.push_back(std::move(pending));
}

void LocalAdNetwork::EndFrame(Engine& engine) {
  // The ad's own clock: the game's stands still while the ad covers it
  const double now = engine.HostTime();
  for (Slot* slot : {&interstitial_, &rewarded_}) {
    if (slot->state != SlotState::Loading || now < slot->dueTime) continue;
    // The ad unit is checked when the load falls due, not when it is requested, so an unknown one
    // fails after the normal delay, whatever the fill draw said.
    if (slot->adUnitId != UnitOf(slot->format)) {
      slot->state = SlotState::Empty;
      Queue(*slot, AdEventKind::LoadFailed, kUnknownAdUnit, "unknown ad unit");
    } else if (slot->fills) {
      slot->state = SlotState::Ready;
      Queue(*slot, AdEventKind::Loaded);
    } else {
      slot->state = SlotState::Empty;
      Queue(*slot, AdEventKind::LoadFailed, kNoFill, "no fill");
    }
  }
  // With a window the player closes the ad; once its time is up, closing it counts as watched
  if (showing_ != nullptr && now >= showEnd_) {
    if (closesByItself_) {
      Finish(true);
    } else {
      watchedToEnd_ = true;
    }
  }
  // As another activity on a phone, an open ad pauses the game (which saves) and covers it; closing it resumes
  if ((showing_ != nullptr) != covering_) {
    covering_ = showing_ != nullptr;
    if (covering_) {
      engine.SetApplicationPaused(true);
      engine.SetCovered(true);
    } else {
      engine.SetCovered(false);
      engine.SetApplicationPaused(false);
    }
  }
  // Events queued by the handlers themselves wait for the next frame
  std::vector<Pending> due;
  // The swap leaves queue_ empty, so a handler that shows or closes an ad appends there without
  // disturbing the loop over due. Events queued earlier in this call still go out now, after the
  // pause or cover change.
  due.swap(queue_);
  for (const Pending& pending : due) Deliver(pending);
}

void LocalAdNetwork::Deliver(const Pending& pending) {
  // The initialised report carries no ad event, so it goes to its own handler and must not reach
  // the format and kind matching below, where its default event could match a registered handler.
  if (pending.initialised) {
    if (initialisedHandler_) Guarded("SDK initialised", initialisedHandler_);
    return;
  }
  const std::string what = std::string(FormatName(pending.event.format)) + " " + KindName(pending.event.kind);
  for (const Handler& handler : handlers_) {
    if (handler.format != pending.event.format || handler.kind != pending.event.kind) continue;
    Guarded(what, [&handler, &pending] { handler.call(pending.event); });
  }
}

AdNetwork& Ads(Engine& engine) {
  LocalAdNetwork* network = engine.FindModule<LocalAdNetwork>();
  if (network == nullptr) {
    Misuse("dw::Ads: this engine has no ad network; call dw::InstallPlatform(engine) after creating it");
  }
  return *network;
}

}  // namespace dw
