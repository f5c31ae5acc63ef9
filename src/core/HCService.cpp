/*
 * Keeps one hub across scene changes and gives static access to the tables and progress data it
 * holds. A hub claims the shared instance slot on creation, while a later one has its owner
 * destroyed instead. The static accessors look the hub up on each call, so they follow whatever
 * the slot holds and throw when it or the requested field is empty.
 */
#include "core/HCService.h"

#include "core/MissingConfiguration.h"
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
  // Running this again on the hub that already holds the slot just assigns it again.
  if (instance && instance.Get() != this) {
    GetEngine().Destroy(Owner());
  } else {
    instance = this;
  }
  GetEngine().KeepAcrossSceneChanges(Owner());
}

namespace {

// Every table is read through the live hub; a missing one is a broken Splash scene, reported by name
template <class T>
T& Table(const std::shared_ptr<T> HCService::*field, const char* name) {
  // The hub is tested before the field, since reading a member through a null hub would be
  // undefined.
  HCService* hub = HCService::instance.Get();
  if (hub == nullptr || !(hub->*field)) throw MissingConfiguration(name);
  return *(hub->*field);
}

}  // namespace

const SeedConfiguration& HCService::Seeds() { return Table(&HCService::seedConfiguration, "seedConfiguration"); }

const StockConfigurations& HCService::Stocks() { return Table(&HCService::stockConfigurations, "stockConfigurations"); }

// Unlike the other three tables, this one is returned non-const, so callers can change the shared
// object.
ConverterConfiguration& HCService::Converters() {
  return Table(&HCService::converterConfiguration, "converterConfiguration");
}

const PlayerConfiguration& HCService::Players() { return Table(&HCService::playerConfiguration, "playerConfiguration"); }

// Repeats the check made by Table, which accepts only shared_ptr fields, while dataService is a
// Ref.
DataService& HCService::Data() {
  HCService* hub = instance.Get();
  if (hub == nullptr || !hub->dataService) throw MissingConfiguration("dataService");
  return *hub->dataService;
}

// Null empties the slot, after which the accessors throw; a hub replaced here is not destroyed by
// the call.
void HCService::SetHCService(HCService* hub) { instance = hub; }

}  // namespace dw::game
