/*
 * Adds the monetization components to the registry of the engine it is given, each under a string
 * equal to its class name. The calls do nothing but register: no component is created here, and
 * the caller keeps ownership of the engine.
 */
#include "monetization/MonetizationTypes.h"

#include "monetization/AbLevel0.h"
#include "monetization/AbRewardedGift.h"
#include "monetization/AbWater.h"
#include "monetization/AdManagerService.h"
#include "monetization/GiftBoxFlying.h"
#include "monetization/NotificationHCService.h"
#include "platform/Engine.h"

namespace dw::game {

void RegisterMonetizationTypes(dw::Engine& engine) {
  dw::Registry& registry = engine.GetRegistry();
  registry.AddComponent<NotificationHCService>("NotificationHCService");
  registry.AddComponent<AdManagerService>("AdManagerService");
  registry.AddComponent<GiftBoxFlying>("GiftBoxFlying");
  registry.AddComponent<AbRewardedGift>("AbRewardedGift");
  registry.AddComponent<AbLevel0>("AbLevel0");
  registry.AddComponent<AbWater>("AbWater");
}

}  // namespace dw::game
