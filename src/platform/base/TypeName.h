#pragma once
#include <string>
#include <typeinfo>

namespace dw {

/// Readable C++ name of a type, for error lines.
std::string TypeName(const std::type_info& type);

}  // namespace dw
