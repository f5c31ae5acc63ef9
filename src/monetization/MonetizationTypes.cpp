#include "monetization/MonetizationTypes.h"

#include "platform/Engine.h"

void RegisterMonetizationTypes(dw::Engine& engine) {
  (void)engine;
}
