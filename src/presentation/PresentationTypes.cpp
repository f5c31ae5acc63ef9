#include "presentation/PresentationTypes.h"

#include "platform/Engine.h"
#include "presentation/StockInterface.h"
#include "presentation/UIService.h"

void RegisterPresentationTypes(dw::Engine& engine) {
  engine.GetRegistry().AddComponent<UIService>("UIService");
  engine.GetRegistry().AddComponent<StockInterface>("StockInterface");
}
