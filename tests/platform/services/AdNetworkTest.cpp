/*
 * Drives the simulated ad network and its settings loader through headless engines and checks what
 * a game would observe. An AdRig writes the asset and settings files, starts a host and appends
 * every network callback to one list; the tests ask for loads and shows, step frames, then compare
 * that list with the expected order. Nothing is delivered inside a request, so a frame has to be
 * stepped before its events can be checked. The settings tests call the loader directly, and the
 * last two carry a bad file through platform installation and the whole program.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/AdSettings.h"
#include "platform/base/LoadError.h"
#include "platform/services/LocalAdNetwork.h"
#include "support/Probe.h"
#include "support/Program.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// An accepted key has exactly 86 characters: the refusal tests below use lengths of 84, 85, 87 and
// 88, and an 86-character key containing a dash.
const std::string kKey(86, 'K');
// Unit ids are 16 lower-case hex digits. The three differ so that a test can ask for one format
// with another format's id and expect no.
const std::string kInter = "00000000000000a1";
const std::string kReward = "00000000000000b2";
const std::string kBanner = "00000000000000c3";

// The ids are pasted between raw string pieces, where the quote just before each closing
// parenthesis belongs to the JSON. The result must stay valid, because the refusal tests rely on
// settings.json being the only bad file.
std::string ShippedAds() {
  return R"({"sdkKey": ")" + kKey + R"(", "interstitial": ")" + kInter + R"(", "rewarded": ")" + kReward +
         R"(", "banner": ")" + kBanner + R"("})";
}

const char* Name(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::Loaded: return "loaded";
    case AdEventKind::LoadFailed: return "loadFailed";
    case AdEventKind::Displayed: return "displayed";
    case AdEventKind::DisplayFailed: return "displayFailed";
    case AdEventKind::Clicked: return "clicked";
    case AdEventKind::Hidden: return "hidden";
    case AdEventKind::RevenuePaid: return "revenuePaid";
    case AdEventKind::ReceivedReward: return "reward";
  }
  // Reached only by a value outside the listed kinds. With no default label, a compiler can warn
  // when a new kind is added without a name.
  return "?";
}

/// One event as a test sees it: what, and the host clock when it arrived (the game's stands still under an ad).
struct Seen {
  std::string what;
  double time = 0.0;
};

/// A headless engine whose ad network runs on the given "ads" settings, with every event recorded.
class AdRig {
 public:
  // The files are written before Start so that the engine reads them while starting. The handlers
  // capture this, so a rig must stay at one address while its engine runs.
  explicit AdRig(const std::string& adsSection, uint64_t seed = 1) : host_({}, Options(seed)) {
    host_.WriteAsset("config/ads.json", ShippedAds());
    host_.WriteScenes({{"Main", R"({"objects": []})"}});
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Start. The section is inserted as raw JSON, which lets a test pass "{}" to get the
    // defaults.
    std::ofstream(host_.DataDir() / "settings.json") << R"({"ads": )" + adsSection + "}";
    host_.Start();
    network_ = host_.engine().FindModule<LocalAdNetwork>();
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
      for (AdEventKind kind : {AdEventKind::Loaded, AdEventKind::LoadFailed, AdEventKind::Displayed,
                               AdEventKind::DisplayFailed, AdEventKind::Clicked, AdEventKind::Hidden,
                               AdEventKind::RevenuePaid, AdEventKind::ReceivedReward}) {
        // Registering a reward handler for interstitials throws std::logic_error, as the misuse
        // test checks, so this pair is left out of the loop.
        if (format == AdFormat::Interstitial &&
            (kind == AdEventKind::RevenuePaid || kind == AdEventKind::ReceivedReward)) {
          continue;
        }
        network_->AddEventHandler(format, kind, [this](const AdEvent& event) {
          // The prefix keeps the formats apart in one list: a rewarded ad's load is recorded as
          // "reward loaded" and its granted reward as "reward reward".
          const std::string prefix = event.format == AdFormat::Interstitial ? "inter " : "reward ";
          seen_.push_back(Seen{prefix + Name(event.kind), host_.engine().HostTime()});
        });
      }
    }
    network_->SetSdkInitialisedHandler([this] { seen_.push_back(Seen{"initialised", host_.engine().HostTime()}); });
  }

  /// Initialises the SDK and runs the frame that reports it.
  void Initialise() {
    // The key has to be handed over before Initialise. The user id may be left out, as the first
    // test does.
    network_->SetSdkKey(network_->Settings().sdkKey);
    network_->SetUserId(network_->Settings().userId);
    network_->Initialise();
    host_.Step(1);
  }
  // Looks through the whole recorded list, so an event left from an earlier cycle satisfies it at
  // once. Clear seen() before waiting for the same event a second time. Returns false if maxFrames
  // runs out.
  bool StepUntilSeen(const std::string& what, int maxFrames = 2000) {
    return host_.StepUntil([&] { return IndexOf(what) >= 0; }, maxFrames);
  }
  // Gives the position of the first match, or -1 when the event has not arrived; comparing two
  // positions compares their order of arrival.
  int IndexOf(const std::string& what) const {
    for (size_t i = 0; i < seen_.size(); ++i) {
      if (seen_[i].what == what) return static_cast<int>(i);
    }
    return -1;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Seen& s : seen_) names.push_back(s.what);
    return names;
  }

  TestHost& host() { return host_; }
  LocalAdNetwork& network() { return *network_; }
  std::vector<Seen>& seen() { return seen_; }

 private:
  // Static because it runs in the constructor's initialiser list, where host_ needs the finished
  // options and no member exists yet.
  static EngineOptions Options(uint64_t seed) {
    EngineOptions options;
    options.seed = seed;
    return options;
  }

  TestHost host_;
  LocalAdNetwork* network_ = nullptr;
  std::vector<Seen> seen_;
};

TEST(AdNetworkTest, InitialisedAndLoadedArriveBetweenFramesNeverInsideTheCall) {
  AdRig rig(R"({"fillRate": 1, "loadDelaySeconds": 0.5})");
  LocalAdNetwork& ads = rig.network();
  ads.SetSdkKey(ads.Settings().sdkKey);
  ads.Initialise();
  // Still empty after Initialise returns: the report waits for the next frame, so a game can set
  // its state after the call without being re-entered.
  EXPECT_TRUE(rig.seen().empty());
  rig.host().Step(1);
  ASSERT_EQ(rig.Names(), std::vector<std::string>{"initialised"});

  // The asking time is read from the game clock but events carry the host clock. The difference is
  // meaningful only because no ad has been open to hold game time back.
  const double asked = rig.host().engine().Time();
  ads.LoadInterstitial(kInter);
  ads.LoadRewarded(kReward);
  EXPECT_EQ(rig.seen().size(), 1u);
  EXPECT_FALSE(ads.IsInterstitialReady(kInter));
  ASSERT_TRUE(rig.StepUntilSeen("inter loaded"));
  // The small allowance absorbs floating-point rounding at the lower bound. The upper bound leaves
  // 0.1 s because a load is reported on a frame, not at the exact moment: 0.5 s may become
  // anything below 0.6 s.
  EXPECT_GE(rig.seen().back().time - asked, 0.5 - 1e-9);
  EXPECT_LT(rig.seen().back().time - asked, 0.5 + 0.1);
  EXPECT_TRUE(ads.IsInterstitialReady(kInter));
  EXPECT_FALSE(ads.IsInterstitialReady(kReward));
  EXPECT_TRUE(ads.IsRewardedReady(kReward));
  EXPECT_GE(rig.IndexOf("reward loaded"), 0);
}

TEST(AdNetworkTest, NoFillFailsAndAnUnknownAdUnitNeverLoads) {
  AdRig rig(R"({"fillRate": 0, "loadDelaySeconds": 0.2})");
  rig.Initialise();
  rig.network().LoadInterstitial(kInter);
  rig.network().LoadRewarded(kReward);
  // Thirty frames have to span the 0.2 s delay. The exact list then shows that each request fails
  // once and in the order asked.
  rig.host().Step(30);
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"initialised", "inter loadFailed", "reward loadFailed"}));
  EXPECT_FALSE(rig.network().IsInterstitialReady(kInter));
  EXPECT_FALSE(rig.network().IsRewardedReady(kReward));

  AdRig full(R"({"fillRate": 1, "loadDelaySeconds": 0.2})");
  full.Initialise();
  // The id is well formed but configured nowhere. With fillRate at 1, chance cannot be the cause
  // of the failure.
  full.network().LoadInterstitial("ffffffffffffffff");
  full.host().Step(30);
  EXPECT_EQ(full.Names(), (std::vector<std::string>{"initialised", "inter loadFailed"}));
}

TEST(AdNetworkTest, ShownInterstitialStaysOpenForShowSecondsThenHides) {
  AdRig rig(R"({"loadDelaySeconds": 0, "showSeconds": 2})");
  rig.Initialise();
  rig.network().LoadInterstitial(kInter);
  ASSERT_TRUE(rig.StepUntilSeen("inter loaded"));
  rig.network().ShowInterstitial(kInter);
  EXPECT_TRUE(rig.network().IsShowing());
  // Showing uses up the loaded ad, so the unit stops being ready as soon as the show call returns
  // and needs a new load.
  EXPECT_FALSE(rig.network().IsInterstitialReady(kInter));
  ASSERT_TRUE(rig.StepUntilSeen("inter hidden"));
  EXPECT_FALSE(rig.network().IsShowing());
  const std::vector<std::string> expected{"initialised", "inter loaded", "inter displayed", "inter hidden"};
  ASSERT_EQ(rig.Names(), expected);
  // Fixed positions are usable because the list was just asserted to hold exactly four events; the
  // display is at 2 and the hide at 3.
  const double open = rig.seen()[3].time - rig.seen()[2].time;
  EXPECT_GE(open, 2.0 - 0.1);
  EXPECT_LE(open, 2.0 + 0.1);
  // The slot is free again: the game's reload on hidden works
  rig.seen().clear();
  rig.network().LoadInterstitial(kInter);
  EXPECT_TRUE(rig.StepUntilSeen("inter loaded") && rig.network().IsInterstitialReady(kInter));
}

TEST(AdNetworkTest, AnOpenAdPausesAndCoversTheGameUntilItClosesByItself) {
  AdRig rig(R"({"loadDelaySeconds": 0, "showSeconds": 2})");
  Engine& engine = rig.host().engine();
  // The probe is created before the ad opens so that it receives the pause and counts its ticks.
  // Those counters show whether the game itself ran.
  Probe& probe = engine.CreateObject("Probe").AddComponent<Probe>();
  rig.Initialise();
  rig.network().LoadRewarded(kReward);
  ASSERT_TRUE(rig.StepUntilSeen("reward loaded"));
  Input& input = engine.GetInput();
  input.PressPointer(Vec2(100.0f, 300.0f));
  rig.host().Step(1);
  ASSERT_TRUE(input.PointerHeld()) << "the stick is held when the ad comes";
  // The journal is shared and may hold earlier entries; emptied here, it must contain only the
  // pause and later the resume.
  Journal().clear();
  rig.network().ShowRewarded(kReward);
  rig.host().Step(1);
  EXPECT_EQ(std::vector<std::string>{"probe:Pause"}, Journal()) << "the game is paused (and saves) when the ad opens";
  ASSERT_TRUE(engine.Covered());
  // These readings are taken once the ad already covers the game, so every later comparison can
  // demand exact equality rather than a tolerance.
  const double time = engine.Time();
  const int64_t frame = engine.FrameCount();
  const int ticks = probe.ticks;
  const int physicsTicks = probe.physicsTicks;

  rig.host().Step(30);
  // The hand on the overlay and the keyboard reach nothing of the game
  input.PressPointer(Vec2(270.0f, 300.0f));
  input.PressKey(Key::Z);
  EXPECT_FALSE(input.PointerDown() || input.KeyDown(Key::Z));
  input.ReleasePointer();
  EXPECT_FALSE(input.PointerUp() || input.PointerHeld()) << "the hand let go of the stick under the ad";
  // The host keeps stepping frames here while the engine's frame count stays put, so only the host
  // clock can bring the ad to its end.
  ASSERT_TRUE(rig.StepUntilSeen("reward hidden"));
  EXPECT_EQ(time, engine.Time()) << "no game time passes under the ad";
  EXPECT_EQ(frame, engine.FrameCount());
  EXPECT_EQ(ticks, probe.ticks);
  EXPECT_EQ(physicsTicks, probe.physicsTicks);
  const std::vector<std::string> paused{"probe:Pause", "probe:Resume"};
  EXPECT_EQ(paused, Journal()) << "resumed when it closed";
  EXPECT_GE(rig.IndexOf("reward hidden"), rig.IndexOf("reward reward")) << "watched to its end headless";
  EXPECT_NEAR(2.0, rig.seen().back().time - rig.seen()[static_cast<size_t>(rig.IndexOf("reward displayed"))].time, 0.1);

  // The first frame after the close runs exactly one tick and delivers the release held back under
  // the ad. Without that release a game would go on treating the stick as held.
  rig.host().Step(1);
  EXPECT_FALSE(engine.Covered());
  EXPECT_GT(engine.Time(), time);
  EXPECT_EQ(ticks + 1, probe.ticks);
  EXPECT_TRUE(input.PointerUp()) << "the game sees the stick let go once it is back";
  EXPECT_FALSE(input.PointerHeld());
}

TEST(AdNetworkTest, RewardedAdGrantsItsRewardBeforeHiddenOnlyWhenWatchedToTheEnd) {
  AdRig rig(R"({"loadDelaySeconds": 0, "showSeconds": 1})");
  rig.Initialise();
  rig.network().LoadRewarded(kReward);
  ASSERT_TRUE(rig.StepUntilSeen("reward loaded"));
  rig.network().ShowRewarded(kReward);
  ASSERT_TRUE(rig.StepUntilSeen("reward hidden"));
  // Revenue is reported on display, before the reward, and the reward comes before hidden, so a
  // handler for hidden can already know whether to grant anything.
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"initialised", "reward loaded", "reward displayed",
                                                   "reward revenuePaid", "reward reward", "reward hidden"}));

  rig.seen().clear();
  rig.network().LoadRewarded(kReward);
  ASSERT_TRUE(rig.StepUntilSeen("reward loaded"));
  rig.network().ShowRewarded(kReward);
  rig.host().Step(1);
  // Closing after a single frame ends the 1 s ad early. Revenue is still recorded, because it
  // belongs to the display, but the reward is missing.
  rig.network().Close();
  rig.host().Step(1);
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"reward loaded", "reward displayed", "reward revenuePaid",
                                                   "reward hidden"}));
}

TEST(AdNetworkTest, ShowWithoutALoadedAdOrWithAnAdOpenFailsToDisplay) {
  AdRig rig(R"({"loadDelaySeconds": 0, "showSeconds": 5})");
  rig.Initialise();
  // Once initialised, showing with nothing loaded is reported as an event; before initialisation
  // the same kind of call throws.
  rig.network().ShowInterstitial(kInter);
  rig.host().Step(1);
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"initialised", "inter displayFailed"}));

  rig.network().LoadInterstitial(kInter);
  rig.network().LoadRewarded(kReward);
  rig.host().Step(1);
  rig.network().ShowInterstitial(kInter);
  rig.network().ShowRewarded(kReward);
  rig.host().Step(1);
  EXPECT_NE(rig.IndexOf("reward displayFailed"), -1);
  // A show refused because another ad is open leaves the loaded ad in place, so it can be shown
  // later without a reload.
  EXPECT_TRUE(rig.network().IsRewardedReady(kReward));

  AdRig failing(R"({"loadDelaySeconds": 0, "failRate": 1})");
  failing.Initialise();
  failing.network().LoadInterstitial(kInter);
  failing.host().Step(1);
  failing.network().ShowInterstitial(kInter);
  failing.host().Step(1);
  EXPECT_EQ(failing.Names(), (std::vector<std::string>{"initialised", "inter loaded", "inter displayFailed"}));
  EXPECT_FALSE(failing.network().IsShowing());
  // Here the display itself failed by chance, and that does use up the ad, unlike a refusal caused
  // by an ad already open.
  EXPECT_FALSE(failing.network().IsInterstitialReady(kInter));
}

TEST(AdNetworkTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  AdRig rig(R"({"loadDelaySeconds": 0})");
  // The rig's own handler was registered first, then this one, then the recorder below. "second"
  // appearing after "inter loaded" therefore proves that delivery went on past the exception.
  rig.network().AddEventHandler(AdFormat::Interstitial, AdEventKind::Loaded,
                                [](const AdEvent&) { throw std::runtime_error("handler broke"); });
  rig.network().AddEventHandler(AdFormat::Interstitial, AdEventKind::Loaded,
                                [&rig](const AdEvent&) { rig.seen().push_back(Seen{"second", 0.0}); });
  rig.Initialise();
  rig.network().LoadInterstitial(kInter);
  rig.host().Step(2);
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"initialised", "inter loaded", "second"}));
  EXPECT_TRUE(rig.host().log().HasError("handler broke"));
}

TEST(AdNetworkTest, MisuseThrowsSayingWhatToCallFirst) {
  AdRig rig("{}");
  EXPECT_THROW(rig.network().LoadInterstitial(kInter), std::logic_error);
  EXPECT_THROW(rig.network().ShowRewarded(kReward), std::logic_error);
  EXPECT_THROW(rig.network().AddEventHandler(AdFormat::Interstitial, AdEventKind::ReceivedReward, [](const AdEvent&) {}),
               std::logic_error);
  rig.Initialise();
  // Initialising is allowed once per network; a repeat is a logic error, not a silent no-op.
  EXPECT_THROW(rig.network().Initialise(), std::logic_error);
  // A banner must be created before it can be shown, so the same call throws here and succeeds
  // after CreateBanner below.
  EXPECT_THROW(rig.network().ShowBanner(kBanner), std::logic_error);
  rig.network().CreateBanner(kBanner, BannerPosition::BottomCenter);
  rig.network().SetBannerBackgroundColor(kBanner, Color{1.0f, 1.0f, 1.0f, 1.0f});
  rig.network().ShowBanner(kBanner);
  EXPECT_TRUE(rig.network().BannerShowing());
}

/// Load/show cycles at half fill and half display failure, as event names.
std::vector<std::string> ChanceRun(uint64_t seed) {
  // Half the loads fill and half the displays succeed, so 24 cycles give on average about 12
  // failed loads, 6 failed displays and 6 ads hidden. The zero times let a cycle finish within its
  // three frames.
  AdRig rig(R"({"fillRate": 0.5, "failRate": 0.5, "loadDelaySeconds": 0, "showSeconds": 0})", seed);
  rig.Initialise();
  for (int cycle = 0; cycle < 24; ++cycle) {
    rig.network().LoadInterstitial(kInter);
    rig.host().Step(1);
    // Showing without a ready ad would itself record "inter displayFailed", which could no longer
    // be told from a failure drawn by failRate.
    if (rig.network().IsInterstitialReady(kInter)) rig.network().ShowInterstitial(kInter);
    rig.host().Step(2);
  }
  return rig.Names();
}

TEST(AdNetworkTest, TheSameSeedRepeatsTheSameOutcomes) {
  // Each call builds a new engine, so equal lists can only come from the seed. The searches below
  // make sure that the run contained all three outcomes and did not repeat one trivial result.
  const std::vector<std::string> first = ChanceRun(7);
  EXPECT_EQ(first, ChanceRun(7));
  EXPECT_NE(first, ChanceRun(8));
  EXPECT_NE(std::find(first.begin(), first.end(), "inter loadFailed"), first.end());
  EXPECT_NE(std::find(first.begin(), first.end(), "inter displayFailed"), first.end());
  EXPECT_NE(std::find(first.begin(), first.end(), "inter hidden"), first.end());
}

TEST(AdSettingsTest, SettingsFileOverridesTheShippedFileFieldByField) {
  TempDir assets;
  TempDir data;
  assets.Write("config/ads.json", ShippedAds());
  // No settings.json exists yet, and loading still succeeds: the local file is optional. The
  // shipped text has no user id either, so the value checked below is the built-in default.
  AdSettings shipped = AdSettings::Load(assets.Path(), data.Path());
  EXPECT_EQ(shipped.sdkKey, kKey);
  EXPECT_EQ(shipped.bannerAdUnit, kBanner);
  EXPECT_EQ(shipped.userId, "USER_ID");

  // Only the "ads" section matters to this loader; "window" beside it is ignored. Two fields are
  // overridden, and the interstitial id still comes from the shipped file.
  data.Write("settings.json", R"({"window": [800, 600], "ads": {"rewarded": "1234567890abcdef", "fillRate": 0.25}})");
  AdSettings local = AdSettings::Load(assets.Path(), data.Path());
  EXPECT_EQ(local.rewardedAdUnit, "1234567890abcdef");
  EXPECT_EQ(local.interstitialAdUnit, kInter);
  EXPECT_FLOAT_EQ(local.fillRate, 0.25f);

  // Without an "ads" section the shipped values return, which also shows that each Load reads the
  // files anew.
  data.Write("settings.json", R"({"window": [800, 600]})");
  EXPECT_EQ(AdSettings::Load(assets.Path(), data.Path()).rewardedAdUnit, kReward);
}

struct RefusedCase {
  std::string label;
  std::string settings;
  // Empty when the refusal concerns the file or the section as a whole, as with broken JSON.
  std::string field;
};

// The key is inserted without escaping, so a quote or backslash in it would break the JSON instead
// of testing the key check.
std::string WithKey(const std::string& key) { return R"({"ads": {"sdkKey": ")" + key + R"("}})"; }

class AdSettingsRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(AdSettingsRefusedTest, MalformedValueIsRefusedNamingFileAndField) {
  TempDir assets;
  TempDir data;
  assets.Write("config/ads.json", ShippedAds());
  data.Write("settings.json", GetParam().settings);
  try {
    AdSettings::Load(assets.Path(), data.Path());
    // FAIL returns from the test rather than throwing, so the catch below cannot swallow it. An
    // exception of another type is not caught here and fails the test too.
    FAIL() << "accepted " << GetParam().settings;
  } catch (const LoadError& refused) {
    EXPECT_EQ(refused.File(), (data.Path() / "settings.json").string());
    EXPECT_EQ(refused.Field(), GetParam().field) << refused.what();
  }
}

// Each case breaks one rule. The key with a dash still has the right length, 1 + 85 = 86, so only
// the character can be refused, and the 87-character key has only its length wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdSettingsRefusedTest,
    ::testing::Values(
        RefusedCase{"short key", R"({"ads": {"sdkKey": "abc"}})", "sdkKey"},
        RefusedCase{"key with a dash", WithKey("-" + std::string(85, 'K')), "sdkKey"},
        RefusedCase{"key one too long", WithKey(std::string(87, 'K')), "sdkKey"},
        RefusedCase{"key as number", R"({"ads": {"sdkKey": 12}})", "sdkKey"},
        RefusedCase{"upper-case unit", R"({"ads": {"interstitial": "00000000000000AB"}})", "interstitial"},
        RefusedCase{"short unit", R"({"ads": {"rewarded": "abc"}})", "rewarded"},
        RefusedCase{"long unit", R"({"ads": {"banner": "00000000000000000"}})", "banner"},
        RefusedCase{"empty user", R"({"ads": {"userId": ""}})", "userId"},
        RefusedCase{"fill above one", R"({"ads": {"fillRate": 1.5}})", "fillRate"},
        RefusedCase{"fill as text", R"({"ads": {"fillRate": "all"}})", "fillRate"},
        RefusedCase{"negative delay", R"({"ads": {"loadDelaySeconds": -1}})", "loadDelaySeconds"},
        RefusedCase{"negative fail rate", R"({"ads": {"failRate": -0.1}})", "failRate"},
        RefusedCase{"show as bool", R"({"ads": {"showSeconds": true}})", "showSeconds"},
        RefusedCase{"section not an object", R"({"ads": [1]})", ""},
        RefusedCase{"not JSON", R"({"ads": )", ""}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) {
      // GoogleTest accepts only letters, digits and underscores here, and names must be unique:
      // "upper-case unit" becomes "upper_case_unit". A label with other punctuation needs another
      // replacement.
      std::string name = param.param.label;
      for (char& c : name) {
        if (c == ' ' || c == '-') c = '_';
      }
      return name;
    });

// The SDK key is a secret: a refusal names the file and the field, never the key's text
TEST(AdSettingsTest, AMalformedSdkKeyIsNeverEchoed) {
  // The secret has 6 + 78 = 84 characters, so the first three variants are 85, 84 and 88 long and
  // all miss the required 86. The last two break the JSON instead, where a parser's message might
  // quote the text around the error.
  const std::string secret = "Secret" + std::string(78, 'k');
  const std::vector<std::string> settings = {
      WithKey(secret + "-"), WithKey(secret), WithKey(secret + "!!!!"),
      R"({"ads": {"sdkKey": ")" + secret,                 // cut short: not JSON any more
      R"({"ads": {"sdkKey": ")" + secret + R"(", "x": })"};  // broken after the key
  for (const std::string& text : settings) {
    // Traces the length, which differs for each of the five texts, so a failure can be placed
    // without printing the key.
    SCOPED_TRACE(text.size());
    TempDir assets;
    TempDir data;
    assets.Write("config/ads.json", ShippedAds());
    data.Write("settings.json", text);
    try {
      AdSettings::Load(assets.Path(), data.Path());
      FAIL() << "accepted";
    } catch (const LoadError& refused) {
      // Searches for the beginning of the key rather than the whole, so a message that quotes a
      // shortened key is caught as well.
      EXPECT_EQ(std::string(refused.what()).find("Secret"), std::string::npos) << refused.what();
      EXPECT_EQ(refused.File(), (data.Path() / "settings.json").string());
    }
  }
}

TEST(AdSettingsTest, AnEngineWithABadSettingsFileRefusesToInstall) {
  LogCapture log;
  TempDir data;
  data.Write("settings.json", R"({"ads": {"failRate": 2}})");
  EngineOptions options;
  options.dataDir = data.Path();
  Engine engine(options);
  // Building the engine with this data directory must succeed; the bad value, above the upper
  // limit of 1, is refused only when the platform is installed.
  EXPECT_THROW(InstallPlatform(engine), LoadError);
}

TEST(AdSettingsTest, TheProgramWithABadSettingsFileEndsWithCode2AndOneErrorLine) {
  TempDir dir;
  const auto settings = dir.Write("data/settings.json", R"({"ads": {"banner": "XYZ"}})");
  // The program is given the directory, not the file, and the path is quoted because a temporary
  // directory may contain spaces.
  const ProgramRun run = RunProgram("--headless --frames 5 --data-dir " + Quote(settings.parent_path()));
  const std::string& errors = run.errText;
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(errors.find("settings.json"), std::string::npos) << errors;
  EXPECT_NE(errors.find("'banner'"), std::string::npos) << errors;
  // Counts lines where the checks above search the joined text, so file and field must appear
  // together in a single line of error output.
  EXPECT_EQ(run.err.size(), 1u) << errors;
}

}  // namespace
}  // namespace dw::test
