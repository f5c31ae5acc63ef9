/*
 * Runs the hub's start-up steps from a list kept sorted by descending priority. ExecuteActions
 * inserts its six steps among the entries already queued, so those run at their own place in the
 * order, and clears the list once all have returned.
 */
#include "core/PriorityActions.h"

#include <utility>

#include "core/HCService.h"
#include "core/SceneService.h"
#include "core/TrackService.h"
#include "monetization/NotificationHCService.h"
#include "persistence/DataService.h"
#include "platform/object/Registry.h"
#include "presentation/UIService.h"

namespace dw::game {

void PriorityActions::Describe(dw::TypeBuilder<PriorityActions>& type) { (void)type; }

void PriorityActions::Insert(Action action, int32_t priority) {
  if (!list) list = std::make_unique<std::vector<PriorityAction>>();
  // In front of the first entry that is not higher: ties run the newest first
  auto at = list->begin();
  while (at != list->end() && at->priority > priority) ++at;
  // With 125, 124 and 120 queued, 122 goes in before 120.
  list->insert(at, PriorityAction(priority, std::move(action)));
}

void PriorityActions::ExecuteActions() {
  HCService& hub = *HCService::instance;
  PriorityActions& target = *hub.priorityActions;
  dw::Ref<UIService> ui = hub.uiService;
  dw::Ref<TrackService> track = hub.trackService;
  dw::Ref<DataService> data = hub.dataService;
  dw::Ref<SceneService> scenes = hub.sceneService;
  dw::Ref<NotificationHCService> notif = hub.notifService;
  target.Insert([ui] { ui->ShowSplashArt(); }, 125);
  target.Insert([track] { track->PrepareTrackService(); }, 124);
  // Must come before LoadAllScenes at 120, which picks the level scene from the data service's
  // currentLevel.
  target.Insert([data] { data->LoadData(); }, 122);
  target.Insert([scenes] { scenes->LoadAllScenes(); }, 120);
  target.Insert([ui] { ui->PrepareGeneral(); }, 100);
  target.Insert([notif] { notif->PushNotif(); }, 98);

  // A failing action ends the run here and leaves the entries in place
  std::vector<PriorityAction>& entries = *target.list;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The copy and the index stay usable if an action inserts an entry and the vector reallocates
    // while it runs.
    const Action action = entries[i].action;
    action();
  }
  entries.clear();
}

}  // namespace dw::game
