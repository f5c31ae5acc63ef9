/*
 * A single function enters the folder's component types in the engine's registry, each under a
 * text name, and then hands the same registry to the art types' own registration.
 */
#include "presentation/PresentationTypes.h"

#include "presentation/art/ArtTypes.h"

#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "presentation/Giftbox.h"
#include "presentation/FirstSteps.h"
#include "presentation/GoalGuide.h"
#include "presentation/IslandProgress.h"
#include "presentation/IslandSummary.h"
#include "presentation/PauseMenu.h"
#include "presentation/SoundButton.h"
#include "presentation/Seagull.h"
#include "presentation/Shark.h"
#include "presentation/StandCheer.h"
#include "presentation/StandName.h"
#include "presentation/StandRing.h"
#include "presentation/SoundService.h"
#include "presentation/StockInterface.h"
#include "presentation/UIService.h"
#include "presentation/UiPunch.h"
#include "presentation/textFX.h"

namespace dw::game {

void RegisterPresentationTypes(dw::Engine& engine) {
  dw::Registry& registry = engine.GetRegistry();
  // The template argument gives the type and the string gives its registered name. The two are
  // separate, so renaming a class leaves the name as it was, and anything that looks a type up by
  // name depends on the string. A new component of this folder needs its own line here and its
  // header included above.
  registry.AddComponent<Seagull>("Seagull");
  registry.AddComponent<Shark>("Shark");
  registry.AddComponent<textFX>("textFX");
  registry.AddComponent<Giftbox>("Giftbox");
  registry.AddComponent<GoalGuide>("GoalGuide");
  registry.AddComponent<FirstSteps>("FirstSteps");
  registry.AddComponent<SoundButton>("SoundButton");
  registry.AddComponent<PauseMenu>("PauseMenu");
  registry.AddComponent<SoundService>("SoundService");
  registry.AddComponent<UIService>("UIService");
  registry.AddComponent<StockInterface>("StockInterface");
  registry.AddComponent<StandRing>("StandRing");
  registry.AddComponent<StandName>("StandName");
  registry.AddComponent<StandCheer>("StandCheer");
  registry.AddComponent<IslandProgress>("IslandProgress");
  registry.AddComponent<IslandSummary>("IslandSummary");
  registry.AddComponent<UiPunch>("UiPunch");
  // Art types are registered in their own function, so additions there need no change here.
  RegisterArt(registry);
}

}  // namespace dw::game
