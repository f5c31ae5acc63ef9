// The parts of a run without a window that every build shares. How pictures and text are read is the
// build's own: sdl/SdlHeadlessReaders.cpp on the desktop, web/WebHeadlessPlatform.cpp in the browser.
#include "platform/HeadlessPlatform.h"

#include "platform/audio/SilentAudioBackend.h"

namespace dw {

void HeadlessPlatform::PumpEvents(Engine& engine) { (void)engine; }

std::unique_ptr<AudioBackend> HeadlessPlatform::OpenAudio(std::string& error) {
  (void)error;
  return std::make_unique<SilentAudioBackend>();
}

void HeadlessPlatform::Rumble(float strength, int64_t milliseconds) {
  (void)strength;
  (void)milliseconds;
}

}  // namespace dw
