#include "core/HCService.h"

#include "core/PriorityActions.h"
#include "core/SceneService.h"
#include "core/TrackService.h"
#include "harvest/SeedConfiguration.h"
#include "monetization/AdManagerService.h"
#include "monetization/NotificationHCService.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "presentation/SoundService.h"
#include "presentation/UIService.h"
#include "production/ConverterConfiguration.h"
#include "stock/MechanicManager.h"
#include "stock/PlayerConfiguration.h"
#include "stock/StockConfigurations.h"

namespace dw::game {

dw::Ref<HCService> HCService::instance;

void HCService::Describe(dw::TypeBuilder<HCService>& type) {
  type.Field("trackService", &HCService::trackService)
      .Field("priorityActions", &HCService::priorityActions)
      .Field("dataService", &HCService::dataService)
      .Field("sceneService", &HCService::sceneService)
      .Field("uiService", &HCService::uiService)
      .Field("notifService", &HCService::notifService)
      .Field("soundService", &HCService::soundService)
      .Field("mechanicManager", &HCService::mechanicManager)
      .Field("adService", &HCService::adService)
      .Field("seedConfiguration", &HCService::seedConfiguration)
      .Field("stockConfigurations", &HCService::stockConfigurations)
      .Field("converterConfiguration", &HCService::converterConfiguration)
      .Field("playerConfiguration", &HCService::playerConfiguration);
}

void HCService::OnCreate() { SetManager(); }

void HCService::SetManager() {
  if (instance && instance.Get() != this) {
    GetEngine().Destroy(Owner());
  } else {
    instance = this;
  }
  GetEngine().KeepAcrossSceneChanges(Owner());
}

void HCService::SetHCService(HCService* hub) { instance = hub; }

}  // namespace dw::game
