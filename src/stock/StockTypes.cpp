#include "stock/StockTypes.h"

#include "platform/Engine.h"

void RegisterStockTypes(dw::Engine& engine) {
  (void)engine;
}
