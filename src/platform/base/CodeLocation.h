#pragma once
#include <source_location>
#include <stdexcept>
#include <string>

namespace dw {

/// "platform/physics/BoxCollider.cpp:12": a place in the program's code, its file named from the source tree's
/// `src/` (or as the compiler gave it when it lies elsewhere, like a test's).
std::string CodeLocation(const std::source_location& where);

/// Host code called the wrong way: a std::logic_error whose message says how to fix it, followed by where it
/// was raised (" (at platform/...:line)").
class MisuseError : public std::logic_error {
 public:
  MisuseError(const std::string& fix, const std::source_location& where);
  /// Where it was raised.
  const std::source_location& Where() const { return where_; }

 private:
  std::source_location where_;
};

/// Throws a MisuseError for the calling line (or the line passed on by a function that takes its caller's).
[[noreturn]] void Misuse(const std::string& fix, const std::source_location& where = std::source_location::current());

}  // namespace dw
