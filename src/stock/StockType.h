#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/object/FieldCodec.h"

/// Kind of a stock item.
enum class StockType : int32_t { Wood = 0, Board = 1, Rock = 2, Iron = 3 };

/// State of a stock item: loose on a pile, carried in the backpack, or anywhere else.
enum class StockStatus : int32_t { Idle = 0, Carry = 1, None = 2 };

/// Scene and configuration files may name the kinds ("Wood") as well as number them.
template <>
struct dw::EnumNames<StockType> {
  static constexpr bool kDefined = true;
  static const std::vector<std::pair<const char*, StockType>>& Values() {
    static const std::vector<std::pair<const char*, StockType>> values = {
        {"Wood", StockType::Wood}, {"Board", StockType::Board}, {"Rock", StockType::Rock}, {"Iron", StockType::Iron}};
    return values;
  }
};

template <>
struct dw::EnumNames<StockStatus> {
  static constexpr bool kDefined = true;
  static const std::vector<std::pair<const char*, StockStatus>>& Values() {
    static const std::vector<std::pair<const char*, StockStatus>> values = {
        {"Idle", StockStatus::Idle}, {"Carry", StockStatus::Carry}, {"None", StockStatus::None}};
    return values;
  }
};
