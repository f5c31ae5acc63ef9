#include "monetization/MonetizationTypes.h"

#include "monetization/NotificationHCService.h"
#include "platform/Engine.h"

void RegisterMonetizationTypes(dw::Engine& engine) {
  engine.GetRegistry().AddComponent<NotificationHCService>("NotificationHCService");
}
