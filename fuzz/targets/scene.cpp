// Fuzzes the scenes files: the bytes replace the shipped file they name and the real game plays it.
#include "FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dw::fuzz::RunOnShippedFile("scenes", data, size);
  return 0;
}
