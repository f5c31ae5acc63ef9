#pragma once
#include <filesystem>
#include <string>

namespace dw {

/// The ad network's settings: the SDK key, the three ad unit ids, the user id and how the local
/// network behaves. Read from `config/ads.json` in the assets, then section "ads" of
/// `settings.json` in the data folder, each field of the latter replacing the former.
struct AdSettings {
  /// The SDK key: 86 letters, digits or underscores (empty until a file gives one).
  std::string sdkKey;
  /// Ad unit id of the interstitial: 16 lower-case hex digits.
  std::string interstitialAdUnit;
  /// Ad unit id of the rewarded ad: 16 lower-case hex digits.
  std::string rewardedAdUnit;
  /// Ad unit id of the banner: 16 lower-case hex digits.
  std::string bannerAdUnit;
  /// The user id the game reports to the SDK.
  std::string userId = "USER_ID";
  /// Share of loads that succeed, 0 to 1.
  float fillRate = 1.0f;
  /// Seconds from a load request to its outcome.
  float loadDelaySeconds = 1.0f;
  /// Share of shows that fail to display, 0 to 1.
  float failRate = 0.0f;
  /// Seconds a shown ad stays open before it closes by itself.
  float showSeconds = 5.0f;

  /// The settings from `assetsDir/config/ads.json` and `dataDir/settings.json` (either may be
  /// missing); throws `LoadError` naming the file and the field of a malformed value.
  static AdSettings Load(const std::filesystem::path& assetsDir, const std::filesystem::path& dataDir);
};

}  // namespace dw
