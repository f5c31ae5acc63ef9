#include "presentation/IslandSummary.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/HCService.h"
#include "level/LevelManager.h"
#include "level/OptionalLock.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "presentation/ElementName.h"
#include "presentation/UIService.h"
#include "stock/MechanicManager.h"

namespace dw::game {

namespace {

// Characters of a line of the built list, which fits a phone held upright
constexpr size_t kLineWidth = 30;
// Seconds the summary stays up at least, before a clear black screen takes it away
constexpr double kLeastShown = 1.0;

}  // namespace

void IslandSummary::Describe(dw::TypeBuilder<IslandSummary>& type) {
  type.Field("blackScreen", &IslandSummary::blackScreen)
      .Field("panel", &IslandSummary::panel)
      .Field("title", &IslandSummary::title)
      .Field("built", &IslandSummary::built)
      .Field("time", &IslandSummary::time)
      .Field("next", &IslandSummary::next);
}

void IslandSummary::OnStart() {
  shown_ = false;
  Fade(0.0f);
}

bool IslandSummary::Showing() const { return shown_; }

void IslandSummary::Fade(float shown) {
  if (!panel) return;
  for (dw::UiText* line : panel->GetComponentsInChildren<dw::UiText>(true)) {
    dw::Color color = line->GetColor();
    color.a = shown;
    line->SetColor(color);
  }
}

std::vector<std::string> IslandSummary::Wrap(const std::string& lead, const std::vector<std::string>& words, size_t width) {
  std::vector<std::string> lines;
  std::string line = lead;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string word = words[i] + (i + 1 < words.size() ? "," : "");
    const bool fresh = line.empty() || line == lead;
    if (!fresh && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() || line.back() == ' ') ? word : " " + word;
  }
  if (!line.empty() && line != lead) lines.push_back(line);
  return lines;
}

std::string IslandSummary::Clock(double seconds) {
  const int64_t whole = static_cast<int64_t>(std::floor(std::max(0.0, seconds)));
  const int64_t rest = whole % 60;
  return std::to_string(whole / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

std::vector<std::string> IslandSummary::Lines() const {
  std::vector<std::string> lines;
  const HCService* hub = HCService::instance.Get();
  if (hub == nullptr || !hub->dataService) return lines;
  const int level = hub->dataService->currentLevel;
  lines.push_back("Island " + UIService::IslandNumeral(level) + " complete");
  // The chain in its order, like things counted together ("2 Docks"), then the optional locks opened
  std::vector<std::string> order;
  std::map<std::string, int> counts;
  const auto note = [&](const dw::SceneObject* element) {
    if (element == nullptr) return;
    const std::string name = ElementName::Of(*element);
    if (name.empty()) return;
    if (counts[name]++ == 0) order.push_back(name);
  };
  const MechanicManager* mechanics = hub->mechanicManager.Get();
  const LevelManager* manager = mechanics != nullptr ? mechanics->levelManager.Get() : nullptr;
  // Timed only when this run saw the island arrive (a chain found finished at start is summed up untimed)
  const bool timed = manager != nullptr && manager == manager_.Get() && startTime_ >= 0.0;
  if (manager != nullptr) {
    for (const dw::Ref<dw::SceneObject>& element : manager->levelChainObjects) note(element.Get());
    for (const dw::Ref<dw::SceneObject>& lock : manager->optionalLockObjects) {
      const OptionalLock* optional = lock ? lock->GetComponent<OptionalLock>() : nullptr;
      // The flags are cleared by now; an opened lock still shows what it opened
      if (optional != nullptr && !optional->objectsToUnlock.empty() && optional->objectsToUnlock.front() &&
          optional->objectsToUnlock.front()->ActiveSelf()) {
        note(lock.Get());
      }
    }
  }
  std::vector<std::string> words;
  for (const std::string& name : order) {
    const int n = counts[name];
    words.push_back(n > 1 ? std::to_string(n) + " " + name + "s" : name);
  }
  for (std::string& line : Wrap("Built: ", words, kLineWidth)) lines.push_back(std::move(line));
  if (timed) lines.push_back("Time " + Clock(GetEngine().Time() - startTime_));
  lines.push_back("Next: Island " + UIService::IslandNumeral(level + 1));
  return lines;
}

void IslandSummary::Show() {
  const std::vector<std::string> lines = Lines();
  if (lines.size() < 2 || !panel) return;
  // Title, the built lines, the time when known, and the next island last
  size_t at = 1;
  const bool timed = lines[lines.size() - 2].rfind("Time ", 0) == 0;
  const size_t builtEnd = lines.size() - (timed ? 2 : 1);
  if (title) title->SetText(lines.front());
  for (size_t slot = 0; slot < built.size(); ++slot, ++at) {
    std::string text = at < builtEnd ? lines[at] : std::string();
    // More than the lines hold: the last one says so
    if (slot + 1 == built.size() && at + 1 < builtEnd) text += " ...";
    if (built[slot]) built[slot]->SetText(text);
  }
  if (time) time->SetText(timed ? lines[lines.size() - 2] : std::string());
  if (next) next->SetText(lines.back());
  shownAt_ = GetEngine().Time();
  shown_ = true;
  OnFrame(0.0f);
}

void IslandSummary::OnFrame(float deltaTime) {
  (void)deltaTime;
  const HCService* hub = HCService::instance.Get();
  const MechanicManager* mechanics = hub != nullptr ? hub->mechanicManager.Get() : nullptr;
  LevelManager* manager = mechanics != nullptr ? mechanics->levelManager.Get() : nullptr;
  // An island arriving starts its clock
  if (manager != nullptr && manager != manager_.Get()) {
    manager_ = dw::Ref<LevelManager>(manager);
    startTime_ = GetEngine().Time();
  }
  if (!Showing()) return;
  const float cover = blackScreen ? blackScreen->GetColor().a : 1.0f;
  // The lines come once the screen is nearly black and go before it clears
  Fade(std::clamp((cover - 0.6f) / 0.35f, 0.0f, 1.0f));
  if (cover <= 0.0f && GetEngine().Time() - shownAt_ >= kLeastShown) shown_ = false;
}

}  // namespace dw::game
