/*
 * Builds the ad settings by laying two optional JSON files over the defaults. Load applies the
 * shipped file first and the local one second to the same object, so a field found in neither
 * keeps its default. Each object of fields passes through ReadSection, which pairs every field
 * with its rule, and SectionReader, which stores a value only after checking it. The first refused
 * value throws LoadError, so a caller never receives half-read settings.
 */
#include "platform/services/AdSettings.h"

#include <cmath>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/base/JsonFile.h"
#include "platform/object/JsonNumber.h"
#include "platform/base/LoadError.h"

namespace dw {
namespace {

using Json = nlohmann::json;

bool IsSdkKey(const std::string& text) {
  if (text.size() != 86) return false;
  for (char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

// The length test is what refuses an empty text, since a search for foreign characters finds none
// in it. Upper-case hex is refused too.
bool IsAdUnit(const std::string& text) {
  return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

/// Reads the fields present in one "ads" object over `settings`.
class SectionReader {
 public:
  SectionReader(const Json& section, std::string file, std::string objectPath)
      : section_(section), file_(std::move(file)), objectPath_(std::move(objectPath)) {}

  /// A secret's text is never shown, not even when it is malformed: only its length is.
  void Text(const char* field, std::string& out, bool (*valid)(const std::string&), const char* form,
            bool secret = false) const {
    const Json* value = Find(field);
    if (value == nullptr) return;
    // Refuse never returns, so the conversion below runs only on a string.
    if (!value->is_string()) Refuse(field, std::string("must be a string of ") + form);
    const std::string text = value->get<std::string>();
    // A null `valid` accepts any text, which leaves the emptiness check below as the only rule, as
    // for userId.
    if (valid != nullptr && !valid(text)) {
      const std::string shown = secret ? "a text of " + std::to_string(text.size()) + " characters" : "\"" + text + "\"";
      Refuse(field, shown + " is not " + form);
    }
    if (text.empty()) Refuse(field, std::string("must not be empty"));
    out = text;
  }

  void Number(const char* field, float& out, float low, float high) const {
    const Json* value = Find(field);
    if (value == nullptr) return;
    if (!value->is_number()) Refuse(field, "must be a number");
    LoadContext context;
    context.file = file_;
    context.objectPath = objectPath_;
    context.field = field;
    const float number = ReadJsonNumber<float>(*value, context);
    // Both bounds are allowed: a fillRate of 1 passes, while 1.5 is refused as "1.5 is outside 0.0
    // to 1.0".
    if (number < low || number > high) Refuse(field, value->dump() + " is outside " + Bound(low) + " to " + Bound(high));
    out = number;
  }

 private:
  // Null means the field is absent. A field written as JSON null is found, and then refused by the
  // caller's type check.
  const Json* Find(const char* field) const {
    const auto it = section_.find(field);
    return it == section_.end() ? nullptr : &*it;
  }
  static std::string Bound(float value) { return Json(value).dump(); }
  [[noreturn]] void Refuse(const char* field, const std::string& reason) const {
    throw LoadError(file_, objectPath_, field, reason);
  }

  // Held by reference, so the section must outlive the reader.
  const Json& section_;
  std::string file_;
  std::string objectPath_;
};

void ReadSection(const Json& section, const std::string& file, const std::string& objectPath, AdSettings& settings) {
  // Looking up a field in an array or a number finds nothing, so without this check a wrongly
  // typed section would pass as one with no fields.
  if (!section.is_object()) throw LoadError(file, objectPath, "", "must be an object of ad settings");
  const SectionReader reader(section, file, objectPath);
  reader.Text("sdkKey", settings.sdkKey, IsSdkKey, "86 letters, digits or underscores", true);
  reader.Text("interstitial", settings.interstitialAdUnit, IsAdUnit, "16 lower-case hex digits");
  reader.Text("rewarded", settings.rewardedAdUnit, IsAdUnit, "16 lower-case hex digits");
  reader.Text("banner", settings.bannerAdUnit, IsAdUnit, "16 lower-case hex digits");
  reader.Text("userId", settings.userId, nullptr, "text");
  reader.Number("fillRate", settings.fillRate, 0.0f, 1.0f);
  reader.Number("loadDelaySeconds", settings.loadDelaySeconds, 0.0f, 3600.0f);
  reader.Number("failRate", settings.failRate, 0.0f, 1.0f);
  reader.Number("showSeconds", settings.showSeconds, 0.0f, 3600.0f);
}

// With the error code, a failed lookup doesn't throw; the file counts as missing.
bool Exists(const std::filesystem::path& file) {
  std::error_code ec;
  return !file.empty() && std::filesystem::exists(file, ec);
}

}  // namespace

AdSettings AdSettings::Load(const std::filesystem::path& assetsDir, const std::filesystem::path& dataDir) {
  AdSettings settings;
  // An empty folder must give an empty path: joining onto it would yield the relative
  // "config/ads.json", looked up in the working directory.
  const std::filesystem::path shipped = assetsDir.empty() ? std::filesystem::path() : assetsDir / "config" / "ads.json";
  if (Exists(shipped)) ReadSection(ReadJsonFile(shipped, shipped.string(), kConfigFiles), shipped.string(), "", settings);
  const std::filesystem::path local = dataDir.empty() ? std::filesystem::path() : dataDir / "settings.json";
  if (Exists(local)) {
    Json document;
    try {
      document = ReadJsonFile(local, local.string(), kSettingsFiles);
    } catch (const LoadError& refused) {
      // The file holds the SDK key: the parser's quote of the text near the fault stays out of the log
      const size_t quote = refused.Reason().find("; last read:");
      // An error without the marker goes on unchanged. Otherwise the reason is cut just before it,
      // and the file, object path and field are kept.
      if (quote == std::string::npos) throw;
      throw LoadError(refused.File(), refused.ObjectPath(), refused.Field(), refused.Reason().substr(0, quote));
    }
    // Asking an array whether it contains "ads" just answers no, so the wrong shape has to be
    // refused here.
    if (!document.is_object()) throw LoadError(local.string(), "", "", "must be a JSON object");
    // Other sections (window size and the like) belong to other parts of the host
    if (document.contains("ads")) ReadSection(document["ads"], local.string(), "ads", settings);
  }
  return settings;
}

}  // namespace dw
