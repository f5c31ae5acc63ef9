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

void ShowNotice(const std::string& line, bool passing) {
  EM_ASM({ if (Module.driftwoodStorage) Module.driftwoodStorage.notice(UTF8ToString($0), null, $1 ? 20 : 0); }, line.c_str(),
         passing ? 1 : 0);
}

}  // namespace dw::WebStorage
