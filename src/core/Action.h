#pragma once
#include <functional>

namespace dw::game {

/// A parameterless operation with no result, bound to its target; an empty one is a null entry.
using Action = std::function<void()>;

}  // namespace dw::game
