#pragma once
#include <memory>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw::game {

class TrackService;
class PriorityActions;
class DataService;
class SceneService;
class UIService;
class NotificationHCService;
class SoundService;
class MechanicManager;
class AdManagerService;
class SeedConfiguration;
class StockConfigurations;
class ConverterConfiguration;
class PlayerConfiguration;

/// The service hub: the one live instance holds every service and configuration table.
class HCService : public dw::Component {
 public:
  static void Describe(dw::TypeBuilder<HCService>& type);

  /// The one live hub.
  static dw::Ref<HCService> instance;
  dw::Ref<TrackService> trackService;
  dw::Ref<PriorityActions> priorityActions;
  dw::Ref<DataService> dataService;
  dw::Ref<SceneService> sceneService;
  dw::Ref<UIService> uiService;
  dw::Ref<NotificationHCService> notifService;
  dw::Ref<SoundService> soundService;
  dw::Ref<MechanicManager> mechanicManager;
  dw::Ref<AdManagerService> adService;
  std::shared_ptr<SeedConfiguration> seedConfiguration;
  std::shared_ptr<StockConfigurations> stockConfigurations;
  std::shared_ptr<ConverterConfiguration> converterConfiguration;
  std::shared_ptr<PlayerConfiguration> playerConfiguration;

  void OnCreate() override;

  /// The live hub's respawn table; throws `MissingConfiguration` when there is no hub or no table.
  static const SeedConfiguration& Seeds();
  /// The live hub's stock table; throws `MissingConfiguration` when there is no hub or no table.
  static const StockConfigurations& Stocks();
  /// The live hub's converter table; throws `MissingConfiguration` when there is no hub or no table.
  static ConverterConfiguration& Converters();
  /// The live hub's player table; throws `MissingConfiguration` when there is no hub or no table.
  static const PlayerConfiguration& Players();
  /// The live hub's progress record; throws `MissingConfiguration` when there is no hub or no service.
  static DataService& Data();

  /// Claims the instance slot, or removes this hub when another one is alive.
  void SetManager();
  /// Sets the instance without any check.
  static void SetHCService(HCService* hub);
};

}  // namespace dw::game
