#pragma once
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "stock/StockType.h"

namespace dw {
class UiText;
class UiImage;
class Animator;
class SceneObject;
}  // namespace dw

namespace dw::game {

class IslandSummary;
class StockInterface;

/// The HUD: stock counters, backpack-full icon, splash picture, black-screen transition and island label.
class UIService : public dw::Component {
 public:
  static void Describe(dw::TypeBuilder<UIService>& type);

  /// Counters indexed by stock kind: Wood, Board, Rock, Iron.
  std::vector<dw::Ref<StockInterface>> stockUIList;
  /// The black screen; its animation controller plays the transition on "start".
  dw::Ref<dw::UiImage> blackScreen;
  dw::Ref<dw::SceneObject> splashImage;
  dw::Ref<dw::UiText> label;
  /// Plays the island label on "play".
  dw::Ref<dw::Animator> labelAnimator;
  dw::Ref<dw::SceneObject> backpackIcon;
  /// Frame-rate readout; the HUD itself never writes it.
  dw::Ref<dw::UiText> fpsText;
  /// What the black screen at an island's end says about the island; may be absent.
  dw::Ref<IslandSummary> summary;

  /// Shows the splash picture.
  void ShowSplashArt();
  /// Prepares the counters and hides the splash picture once "SplashOff" is fired.
  void PrepareGeneral();
  /// Hides the splash picture.
  void SplashArtOff();
  /// Gives the counters their sprites and hides them and the backpack icon.
  void PrepareStockUI();
  /// Shows `number` on the counter of `stockType`.
  void StockPickedUI(StockType stockType, int number);
  /// Shows or hides the backpack-full icon.
  void SetBackpack(bool b);
  /// Hides every counter with the text 0.
  void ClearUI();
  /// Clears the counters and plays the black-screen transition, carrying the island's summary.
  void BlackScreenPlay();
  /// Sets and plays the island label of the stored level.
  void ShowLabel();

  /// The island's number (level + 1) in Roman numerals, "I" for level 0; decimal past "MMMCMXCIX",
  /// where Roman numerals end.
  static std::string IslandNumeral(int level);
};

}  // namespace dw::game
