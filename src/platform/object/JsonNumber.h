#pragma once
// The one reader of numbers in the game's JSON files: every loader takes its numbers through it,
// so a non-finite, out-of-range or wrongly typed value is refused the same way everywhere.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/object/LoadContext.h"

namespace dw {

/// Why `value` cannot be read as a `T` (a floating-point or whole-number type), or nullptr when it can.
template <class T>
const char* JsonNumberFault(const nlohmann::json& value) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "JsonNumberFault reads numbers; read true/false as bool");
  if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) return "expected a number";
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(std::numeric_limits<T>::max())) {
      return "number out of range";
    }
  } else {
    // A count must be a whole number: 3.7 would silently read as 3
    if (!value.is_number_integer()) return "expected a whole number";
    if (value.is_number_unsigned()) {
      if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<T>::max())) return "number out of range";
    } else {
      const int64_t whole = value.get<int64_t>();
      if (whole < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
          (whole > 0 && static_cast<uint64_t>(whole) > static_cast<uint64_t>(std::numeric_limits<T>::max()))) {
        return "number out of range";
      }
    }
  }
  return nullptr;
}

/// Whether `value` reads as a `T` (for places that tell kinds of value apart by their shape).
template <class T>
bool IsJsonNumber(const nlohmann::json& value) {
  return JsonNumberFault<T>(value) == nullptr;
}

/// Reads `value` as a `T`, refusing the file with the context's one-line error when it does not fit.
template <class T>
T ReadJsonNumber(const nlohmann::json& value, const LoadContext& context) {
  if (const char* fault = JsonNumberFault<T>(value)) context.Fail(fault);
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(value.get<double>());
  } else if (value.is_number_unsigned()) {
    return static_cast<T>(value.get<uint64_t>());
  } else {
    return static_cast<T>(value.get<int64_t>());
  }
}

/// Reads `value` as a `T` within low..high, refusing the file otherwise.
template <class T>
T ReadJsonNumber(const nlohmann::json& value, const LoadContext& context, T low, T high) {
  const T number = ReadJsonNumber<T>(value, context);
  if (number < low || number > high) {
    context.Fail(value.dump() + " is outside " + std::to_string(low) + " to " + std::to_string(high));
  }
  return number;
}

}  // namespace dw
