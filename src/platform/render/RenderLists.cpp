/*
 * Finds the engine's render lists by their module type.
 */
#include "platform/render/RenderLists.h"

#include "platform/Engine.h"

namespace dw {

RenderLists* RenderLists::Of(const Engine& engine) { return engine.FindModule<RenderLists>(); }

}  // namespace dw
