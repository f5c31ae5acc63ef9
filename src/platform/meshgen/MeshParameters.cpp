/*
 * Reads a mesh's parameters for the shape generators, checking type and range on the way. The
 * readers note the name they are asked for in `read_` and give the fallback when the mesh doesn't
 * set it; a value that fails a check ends in a `LoadError` with the mesh's path. `RefuseUnread`
 * compares the mesh's parameters with those notes, so it has to run after the generator has read
 * everything it uses.
 */
#include "platform/meshgen/MeshParameters.h"

#include <cmath>

#include "platform/base/LoadError.h"
#include "platform/render/Mesh.h"

namespace dw {

void MeshParameters::Fail(std::string_view name, const std::string& reason) const {
  throw LoadError(mesh_.Path(), "", std::string(name), reason);
}

float MeshParameters::Number(std::string_view name, float fallback) {
  read_.emplace(name);
  if (!mesh_.HasParameter(name)) return fallback;
  const auto& value = mesh_.Parameters()[std::string(name)];
  if (!value.is_number()) Fail(name, "expected a number");
  // The check comes after the conversion to float because a number such as 1e40 is finite in the
  // file but too large for a float.
  const float number = value.get<float>();
  if (!std::isfinite(number)) Fail(name, "expected a finite number");
  return number;
}

float MeshParameters::Positive(std::string_view name, float fallback) {
  const float number = Number(name, fallback);
  // The fallback passes through this test as well, so it too must be above 0.
  if (!(number > 0.0f)) Fail(name, "expected a number above 0");
  return number;
}

// Both ends are allowed, and the fallback must lie within them too.
float MeshParameters::Between(std::string_view name, float fallback, float low, float high) {
  const float number = Number(name, fallback);
  if (number < low || number > high) {
    Fail(name, "expected a number from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return number;
}

int MeshParameters::Count(std::string_view name, int fallback, int low, int high) {
  read_.emplace(name);
  if (!mesh_.HasParameter(name)) return fallback;
  const auto& value = mesh_.Parameters()[std::string(name)];
  // Compared at 64 bits before narrowing: 4294967297 cut to 32 bits would pass as 1. A value
  // written as 3.0 is refused, since JSON reads it as a float.
  if (!value.is_number_integer() || value.get<int64_t>() < low || value.get<int64_t>() > high) {
    Fail(name, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return static_cast<int>(value.get<int64_t>());
}

Vec3 MeshParameters::Size(std::string_view name, Vec3 fallback) {
  read_.emplace(name);
  if (!mesh_.HasParameter(name)) return fallback;
  const auto& value = mesh_.Parameters()[std::string(name)];
  if (!value.is_array() || value.size() != 3) Fail(name, "expected [x, y, z]");
  const Vec3 size(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
  if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) Fail(name, "expected every part above 0");
  return size;
}

// Unlike `Size`, parts may be zero or negative, and a missing offset means no shift.
Vec3 MeshParameters::Offset(std::string_view name) {
  read_.emplace(name);
  if (!mesh_.HasParameter(name)) return Vec3(0.0f);
  const auto& value = mesh_.Parameters()[std::string(name)];
  if (!value.is_array() || value.size() != 3) Fail(name, "expected [x, y, z]");
  return Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
}

bool MeshParameters::Flag(std::string_view name, bool fallback) {
  read_.emplace(name);
  if (!mesh_.HasParameter(name)) return fallback;
  const auto& value = mesh_.Parameters()[std::string(name)];
  if (!value.is_boolean()) Fail(name, "expected true or false");
  return value.get<bool>();
}

uint32_t MeshParameters::Seed(std::string_view name, uint32_t fallback) {
  read_.emplace(name);
  if (!mesh_.HasParameter(name)) return fallback;
  const auto& value = mesh_.Parameters()[std::string(name)];
  if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > 0xffffffffLL) {
    Fail(name, "expected a whole number from 0 to 4294967295");
  }
  return static_cast<uint32_t>(value.get<int64_t>());
}

// If a generator read only "radius", a mesh that also sets "sides" is refused at "sides". A
// parameter read in just one branch of a generator is likewise refused when that branch was not
// taken.
void MeshParameters::RefuseUnread() const {
  for (auto it = mesh_.Parameters().begin(); it != mesh_.Parameters().end(); ++it) {
    if (!read_.contains(it.key())) {
      Fail(it.key(), "generator '" + mesh_.Generator() + "' has no such parameter");
    }
  }
}

}  // namespace dw
