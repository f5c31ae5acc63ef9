#include "presentation/PresentationTypes.h"

#include "platform/Engine.h"

void RegisterPresentationTypes(dw::Engine& engine) {
  (void)engine;
}
