// Fuzzes --input scripts: the bytes are the JSON-lines file of pointer and key events.
#include "FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  dw::fuzz::GameRun run;
  run.inputScript = &script;
  run.frames = 60;
  dw::fuzz::RunGame(run);
  return 0;
}
