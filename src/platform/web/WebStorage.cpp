#include "platform/web/WebStorage.h"

#include <emscripten.h>

namespace dw::WebStorage {

// The bookkeeping (what changed, a store in flight) lives with the folder's mount in web/pre.js
void StoreChanges() {
  EM_ASM({ if (Module.driftwoodStorage) Module.driftwoodStorage.store(false); });
}

void StoreNow() {
  EM_ASM({ if (Module.driftwoodStorage) Module.driftwoodStorage.store(true); });
}

}  // namespace dw::WebStorage
