/*
 * Turns a JSON file of graphics presets into the list that quality levels index, with two presets
 * in code to fall back on. Load picks the source: Read when the file is there, BuiltIn when it is
 * absent or Read throws LoadError. Read checks the outer object and hands each entry of the list
 * to ReadLevel, so a file is taken whole or not at all. ForLevel then looks presets up by clamped
 * index, which relies on the list never being empty.
 */
#include "platform/render/QualityPresets.h"

#include <algorithm>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/base/JsonFile.h"
#include "platform/base/Log.h"
#include "platform/object/JsonNumber.h"
#include "platform/base/LoadError.h"

namespace dw {
namespace {

using Json = nlohmann::json;

// These two lists decide which keys ReadLevel accepts and which it demands; a new setting also
// needs its own reading step and a place in the message below.
constexpr const char* kFields[] = {"name", "shadows", "shadowMapSize", "multisampling", "renderScale", "particleDensity"};
constexpr const char* kOptionalFields[] = {"adaptiveScale", "simpleWater"};

GraphicsPreset ReadLevel(const Json& level, const std::string& file, int index) {
  LoadContext context;
  context.file = file;
  context.field = "levels[" + std::to_string(index) + "]";
  if (!level.is_object()) context.Fail("must be an object of graphics settings");
  // Unknown keys are refused first, so a misspelt optional setting is reported instead of quietly
  // leaving the default in place.
  for (const auto& [key, value] : level.items()) {
    (void)value;
    if (std::find(std::begin(kFields), std::end(kFields), key) == std::end(kFields) &&
        std::find(std::begin(kOptionalFields), std::end(kOptionalFields), key) == std::end(kOptionalFields)) {
      context.FailAt(key, "is not a graphics setting (known: name, shadows, shadowMapSize, multisampling, "
                          "renderScale, particleDensity, adaptiveScale, simpleWater)");
    }
  }
  // The lookups below use the const operator[] of the JSON library, which must not be given an
  // absent key, so presence is settled here.
  for (const char* key : kFields) {
    if (!level.contains(key)) context.FailAt(key, "is missing");
  }
  GraphicsPreset preset;
  {
    const FieldScope scope(context, ".name");
    if (!level["name"].is_string() || level["name"].get<std::string>().empty()) context.Fail("must be a non-empty text");
    preset.name = level["name"].get<std::string>();
  }
  {
    const FieldScope scope(context, ".shadows");
    if (!level["shadows"].is_boolean()) context.Fail("must be true or false");
    preset.shadows = level["shadows"].get<bool>();
  }
  {
    const FieldScope scope(context, ".shadowMapSize");
    preset.shadowMapSize = ReadJsonNumber<int>(level["shadowMapSize"], context, 256, 4096);
    // A power of two shares no bit with the number below it: 2048 & 2047 is 0, while 3000 & 2999
    // is 2992. Zero would pass too, but the lower bound of 256 rules it out.
    if ((preset.shadowMapSize & (preset.shadowMapSize - 1)) != 0) context.Fail("must be a power of two");
  }
  {
    const FieldScope scope(context, ".multisampling");
    preset.multisampling = ReadJsonNumber<int>(level["multisampling"], context);
    const int samples = preset.multisampling;
    if (samples != 0 && samples != 2 && samples != 4 && samples != 8) context.Fail("must be 0, 2, 4 or 8");
  }
  {
    const FieldScope scope(context, ".renderScale");
    preset.renderScale = ReadJsonNumber<float>(level["renderScale"], context, 0.25f, 1.0f);
  }
  {
    const FieldScope scope(context, ".particleDensity");
    preset.particleDensity = ReadJsonNumber<float>(level["particleDensity"], context, 0.0f, 1.0f);
  }
  // Each key is paired with a pointer to the member it fills; an absent key leaves that member at
  // the default set in GraphicsPreset.
  for (const auto& [key, field] : {std::pair{"adaptiveScale", &preset.adaptiveScale}, std::pair{"simpleWater", &preset.simpleWater}}) {
    if (!level.contains(key)) continue;
    const FieldScope scope(context, std::string(".") + key);
    if (!level[key].is_boolean()) context.Fail("must be true or false");
    *field = level[key].get<bool>();
  }
  return preset;
}

}  // namespace

QualityPresets QualityPresets::BuiltIn() {
  QualityPresets presets;
  // Values are matched to members by position, so reordering GraphicsPreset changes what these
  // lines mean.
  presets.levels_.push_back(GraphicsPreset{"Low", false, 1024, 0, 0.7f, 0.5f, true, true});
  presets.levels_.push_back(GraphicsPreset{"High", true, 2048, 4, 1.0f, 1.0f, true, false});
  return presets;
}

QualityPresets QualityPresets::Read(const std::filesystem::path& file) {
  const std::string shown = file.string();
  const Json document = ReadJsonFile(file, shown, kConfigFiles);
  if (!document.is_object()) throw LoadError(shown, "", "", "must be a JSON object with \"levels\"");
  for (const auto& [key, value] : document.items()) {
    (void)value;
    if (key != "levels") throw LoadError(shown, "", key, "is not a quality setting (known: levels)");
  }
  if (!document.contains("levels")) throw LoadError(shown, "", "levels", "is missing");
  const Json& levels = document["levels"];
  if (!levels.is_array()) throw LoadError(shown, "", "levels", "must be a list of graphics presets");
  if (levels.size() < 2) throw LoadError(shown, "", "levels", "must hold the presets of levels 0 and 1 at least");
  QualityPresets presets;
  for (size_t i = 0; i < levels.size(); ++i) presets.levels_.push_back(ReadLevel(levels[i], shown, static_cast<int>(i)));
  return presets;
}

QualityPresets QualityPresets::Load(const std::filesystem::path& assetsDir) {
  const std::filesystem::path file = assetsDir / "config" / "quality.json";
  std::error_code error;
  // An empty assetsDir would otherwise give a path relative to the working directory. With the
  // error code, a failed lookup does not throw and counts as an absent file.
  if (assetsDir.empty() || !std::filesystem::exists(file, error)) return BuiltIn();
  try {
    return Read(file);
  } catch (const LoadError& refused) {
    Log::Error(std::string("Refused the quality presets ") + refused.what() + "; drawing with the built-in presets");
    return BuiltIn();
  }
}

const GraphicsPreset& QualityPresets::ForLevel(int level) const {
  // With two presets, level 5 gives index 1 and level -3 gives index 0. The returned reference
  // lasts only as long as this object's list.
  return levels_[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(levels_.size()) - 1))];
}

}  // namespace dw
