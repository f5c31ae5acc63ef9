#pragma once
// How far the island is: a slim bar under the top of the HUD fills with the elements of the island's
// chain that are done ("2/6"), and its count punches as it moves. Each step it counts, and each optional
// lock opened, makes its stand cheer. Hidden while no island is in play and under the splash picture.
#include <vector>

#include "platform/base/Math.h"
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
class StandCheer;

/// The island's progress bar: elements done of the chain, and the cheer of each filled stand.
class IslandProgress : public dw::Component {
 public:
  /// The bar's pictures and count, shown and hidden together.
  dw::Ref<dw::SceneObject> bar;
  /// The bar's filled part (its fill amount follows the share done).
  dw::Ref<dw::UiImage> fill;
  /// The count, "done/total".
  dw::Ref<dw::UiText> count;
  /// The cheer played at each filled stand; may be absent.
  dw::Ref<StandCheer> cheer;

  /// Fields a scene sets: "bar", "fill", "count", "cheer".
  static void Describe(dw::TypeBuilder<IslandProgress>& type);

  /// Hidden until an island is in play.
  void OnStart() override;
  /// Follows the chain of the island in play.
  void OnFrame(float deltaTime) override;

  /// Elements of the island's chain that are done (the whole chain once the island is finished).
  int Done() const { return done_; }
  /// Elements in the island's chain (0 while no island is in play).
  int Total() const { return total_; }
  /// Whether the bar is shown.
  bool Showing() const;

  /// Where an element's own stand stands (its position when it has none).
  static dw::Vec3 StandOf(const dw::SceneObject& element);

 private:
  void Watch(const LevelManager& manager, int progress, int level);

  dw::Ref<LevelManager> manager_;
  int startLevel_ = 0;
  int lastProgress_ = 0;
  std::vector<bool> opened_;
  int done_ = 0;
  int total_ = 0;
};

}  // namespace dw::game
