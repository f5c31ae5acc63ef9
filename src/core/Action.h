#pragma once
#include <functional>

/// A parameterless operation with no result, bound to its target; an empty one is a null entry.
using Action = std::function<void()>;
