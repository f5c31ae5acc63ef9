#include "platform/base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace dw {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string result = (status == 0 && name) ? std::string(name.get()) : std::string(type.name());
  // Drop our namespace: error lines read better with the bare class name
  if (result.rfind("dw::", 0) == 0) result.erase(0, 4);
  return result;
}

}  // namespace dw
