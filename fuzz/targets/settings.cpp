// Fuzzes the data folder's settings.json: the bytes are the player's settings file.
#include "FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string settings(reinterpret_cast<const char*>(data), size);
  dw::fuzz::GameRun run;
  run.settings = &settings;
  dw::fuzz::RunGame(run);
  return 0;
}
