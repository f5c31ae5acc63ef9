#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/object/FieldCodec.h"

namespace dw::game {

/// Kind of a stock item.
enum class StockType : int32_t { Wood = 0, Board = 1, Rock = 2, Iron = 3 };

/// State of a stock item: loose on a pile, carried in the backpack, or anywhere else.
enum class StockStatus : int32_t { Idle = 0, Carry = 1, None = 2 };

}  // namespace dw::game

/// Scene and configuration files may name the kinds ("Wood") as well as number them.
template <>
struct dw::EnumNames<dw::game::StockType> {
  using Type = dw::game::StockType;
  static constexpr bool kDefined = true;
  static const std::vector<std::pair<const char*, Type>>& Values() {
    static const std::vector<std::pair<const char*, Type>> values = {
        {"Wood", Type::Wood}, {"Board", Type::Board}, {"Rock", Type::Rock}, {"Iron", Type::Iron}};
    return values;
  }
};

template <>
struct dw::EnumNames<dw::game::StockStatus> {
  using Type = dw::game::StockStatus;
  static constexpr bool kDefined = true;
  static const std::vector<std::pair<const char*, Type>>& Values() {
    static const std::vector<std::pair<const char*, Type>> values = {
        {"Idle", Type::Idle}, {"Carry", Type::Carry}, {"None", Type::None}};
    return values;
  }
};
