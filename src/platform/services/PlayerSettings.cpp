/*
 * Holds the player's choices in memory and mirrors them to one section of a JSON file that other
 * code shares. The constructor loads the file once, and from then on each setter changes its
 * member and writes at once. A write starts from a fresh read of the file, so sections owned by
 * others survive. Failures are logged rather than thrown, and the choice still holds in memory.
 */
#include "platform/services/PlayerSettings.h"

#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/base/CodeLocation.h"
#include "platform/base/DataFile.h"
#include "platform/base/FileLimit.h"
#include "platform/base/JsonFile.h"
#include "platform/base/Log.h"
#include "platform/base/LoadError.h"

namespace dw {
namespace {

using Json = nlohmann::json;

// Splits levels at zero as SetQuality does, and yields just the two words Load accepts.
const char* QualityName(int level) { return level <= 0 ? "low" : "high"; }

/// A refusal without the parser's quote of the text near the fault: the file may hold the ad network's key.
std::string Unquoted(const std::string& reason) { return reason.substr(0, reason.find("; last read:")); }

}  // namespace

// Without a data folder file_ stays empty, which makes Load and Save return at once.
PlayerSettings::PlayerSettings(std::filesystem::path dataDir)
    : file_(dataDir.empty() ? std::filesystem::path() : dataDir / "settings.json") {
  Load();
}

void PlayerSettings::Load() {
  // The error code keeps exists from throwing; a file whose status cannot be determined counts as
  // absent, and the defaults stand.
  std::error_code missing;
  if (file_.empty() || !std::filesystem::exists(file_, missing)) return;
  const std::string name = file_.string();
  try {
    const Json document = ReadJsonFile(file_, name, kSettingsFiles);
    if (!document.is_object()) throw LoadError(name, "", "", "must be a JSON object");
    const auto section = document.find(kSection);
    if (section == document.end()) return;
    if (!section->is_object()) throw LoadError(name, kSection, "", "must be an object of the player's settings");
    // Read into copies: a section with one bad field plays on the defaults, not half of it
    bool music = true;
    bool vibration = true;
    std::optional<int> quality;
    for (const auto& [field, value] : section->items()) {
      if (field == "music" || field == "vibration") {
        if (!value.is_boolean()) throw LoadError(name, kSection, field, "must be true or false");
        (field == "music" ? music : vibration) = value.get<bool>();
      } else if (field == "quality") {
        if (!value.is_string() || (value != "low" && value != "high")) throw LoadError(name, kSection, field, "must be \"low\" or \"high\"");
        quality = value == "low" ? 0 : 1;
      } else {
        // An unknown field refuses the whole section, so a new setting must be added here as well
        // as in Save.
        throw LoadError(name, kSection, field, "is not a setting (music, vibration, quality)");
      }
    }
    music_ = music;
    vibration_ = vibration;
    quality_ = quality;
  } catch (const LoadError& refused) {
    // The exception is rebuilt because what() would otherwise carry the quoted text into the log.
    const LoadError shown(refused.File(), refused.ObjectPath(), refused.Field(), Unquoted(refused.Reason()));
    Log::Error(std::string("Refused settings: ") + shown.what() + "; playing with the default settings");
  }
}

void PlayerSettings::Save() {
  if (file_.empty()) return;
  // Other sections (the ad network's and the like) go back as they were
  Json document = Json::object();
  std::string error;
  std::optional<std::string> text = DataFile::Read(file_, error);
  if (text) {
    try {
      document = ParseJson(*text, file_.string());
      if (!document.is_object()) throw LoadError(file_.string(), "", "", "must be a JSON object");
    } catch (const LoadError& refused) {
      // What cannot be read is kept beside, never written over
      std::string moveError;
      const auto aside = DataFile::MoveAside(file_, moveError);
      if (!aside) {
        Log::Error("Settings not saved: " + file_.string() + " cannot be read (" + Unquoted(refused.Reason()) + ") nor moved aside (" +
                   moveError + ")");
        saved_ = false;
        return;
      }
      Log::Error("Settings: " + file_.string() + " could not be read (" + Unquoted(refused.Reason()) + "); it was moved to " +
                 aside->string() + " and written anew");
      document = Json::object();
    }
  } else if (!error.empty()) {
    Log::Error("Settings not saved: " + error);
    saved_ = false;
    return;
  }
  Json section = Json::object();
  section["music"] = music_;
  section["vibration"] = vibration_;
  // Left out until the player chooses, so the next Load leaves quality_ empty too.
  if (quality_) section["quality"] = QualityName(*quality_);
  // Replaces the section whole: one that Load refused is overwritten here with the current values.
  document[kSection] = section;
  saved_ = DataFile::WriteAtomically(file_, document.dump(2) + "\n", error);
  if (!saved_) Log::Error("Settings not saved: " + error);
}

void PlayerSettings::SetMusic(bool on) {
  music_ = on;
  Save();
}

void PlayerSettings::SetVibration(bool on) {
  vibration_ = on;
  Save();
}

void PlayerSettings::SetQuality(int level) {
  // Any number is accepted: -3 is kept as 0 and 7 as 1.
  quality_ = level <= 0 ? 0 : 1;
  Save();
}

PlayerSettings& PlayerSettings::Of(Engine& engine) {
  auto* settings = engine.FindModule<PlayerSettings>();
  if (settings == nullptr) {
    // Misuse has to throw here, since the pointer is dereferenced below.
    Misuse("PlayerSettings::Of: this engine has no settings; call dw::InstallPlatform(engine) after creating it");
  }
  return *settings;
}

}  // namespace dw
