#include "platform/base/CodeLocation.h"

#include <string_view>

namespace dw {

std::string CodeLocation(const std::source_location& where) {
  std::string_view file = where.file_name();
  // The build names files by their full path; from the last "/src/" on is what a reader of the code needs
  const size_t src = file.rfind("/src/");
  if (src != std::string_view::npos) file.remove_prefix(src + 5);
  return std::string(file) + ":" + std::to_string(where.line());
}

MisuseError::MisuseError(const std::string& fix, const std::source_location& where)
    : std::logic_error(fix + " (at " + CodeLocation(where) + ")"), where_(where) {}

void Misuse(const std::string& fix, const std::source_location& where) { throw MisuseError(fix, where); }

}  // namespace dw
