#pragma once
#include "platform/HeadlessPlatform.h"

namespace dw {

/// The desktop's picture and font readers for a run without a window, the same the windowed game uses.
HeadlessReaders SdlHeadlessReaders();

}  // namespace dw
