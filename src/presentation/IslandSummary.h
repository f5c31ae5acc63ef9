#pragma once
// The payoff of a finished island: while the black screen between islands holds, it carries what the
// player did there ("Island I complete", what was built, the time it took, the next island's name). The
// lines fade in and out with the black screen and change nothing of its timing.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class SceneObject;
class UiImage;
class UiText;
}  // namespace dw

namespace dw::game {

class LevelManager;

/// The island's summary over the black screen at its end.
class IslandSummary : public dw::Component {
 public:
  /// The black screen whose opacity the lines follow.
  dw::Ref<dw::UiImage> blackScreen;
  /// The lines' common parent; the lines are drawn clear while the summary is not up.
  dw::Ref<dw::SceneObject> panel;
  /// "Island I complete".
  dw::Ref<dw::UiText> title;
  /// What was built, over as many lines as it needs (unused ones stay empty).
  std::vector<dw::Ref<dw::UiText>> built;
  /// The time it took ("Time 4:05"); empty when the island was not played from its start in this run.
  dw::Ref<dw::UiText> time;
  /// "Next: Island II".
  dw::Ref<dw::UiText> next;

  /// Fields a scene sets: "blackScreen", "panel", "title", "built", "time", "next".
  static void Describe(dw::TypeBuilder<IslandSummary>& type);

  /// Clear until an island ends.
  void OnStart() override;
  /// Notes when each island starts; fades the lines with the black screen.
  void OnFrame(float deltaTime) override;

  /// Fills the lines for the island in play, which has just been finished (the stored level not yet raised).
  void Show();
  /// Whether the summary is up.
  bool Showing() const;

  /// The lines the summary of a finished island shows, title first.
  std::vector<std::string> Lines() const;

  /// "a, b, c" split into lines of at most `width` characters, the first one led by `lead`.
  static std::vector<std::string> Wrap(const std::string& lead, const std::vector<std::string>& words, size_t width);
  /// Minutes and seconds, "4:05".
  static std::string Clock(double seconds);

 private:
  void Fade(float shown);

  dw::Ref<LevelManager> manager_;
  bool shown_ = false;
  double startTime_ = -1.0;
  double shownAt_ = -1.0;
};

}  // namespace dw::game
