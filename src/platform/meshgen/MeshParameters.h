#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/base/Math.h"

namespace dw {

class Mesh;

/// Reads a procedural mesh's parameters for its generator, refusing a wrong kind, a value out of
/// range or a parameter the generator does not know with a `LoadError` naming the mesh file and field.
class MeshParameters {
 public:
  explicit MeshParameters(const Mesh& mesh) : mesh_(mesh) {}

  /// A number, or `fallback` when absent.
  float Number(std::string_view name, float fallback);
  /// A number above 0, or `fallback` when absent.
  float Positive(std::string_view name, float fallback);
  /// A number in [low, high], or `fallback` when absent.
  float Between(std::string_view name, float fallback, float low, float high);
  /// A whole number in [low, high], or `fallback` when absent.
  int Count(std::string_view name, int fallback, int low, int high);
  /// An [x, y, z] with every part above 0, or `fallback` when absent.
  Vec3 Size(std::string_view name, Vec3 fallback);
  /// Any [x, y, z], or zero when absent.
  Vec3 Offset(std::string_view name);
  /// true/false, or `fallback` when absent.
  bool Flag(std::string_view name, bool fallback);
  /// A whole-number seed, or `fallback` when absent.
  uint32_t Seed(std::string_view name, uint32_t fallback);
  /// Refuses the mesh when it names a parameter that the generator never read.
  void RefuseUnread() const;

 private:
  [[noreturn]] void Fail(std::string_view name, const std::string& reason) const;

  const Mesh& mesh_;
  std::set<std::string, std::less<>> read_;
};

}  // namespace dw
