#pragma once
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <vector>

#include "platform/object/Component.h"

namespace dw {

/// The World's own list of the live components of type T, read in place: no copy, no scan. It holds
/// while nothing is enabled, disabled, activated, created or destroyed, so a step that only reads
/// (drawing, placing UI) walks it directly; a step that may change the objects takes
/// `FindObjectsOfType<T>()`, a copy, instead.
template <class T>
class LiveComponents {
 public:
  /// Walks the list, handing out each component as a T.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    Iterator() = default;
    explicit Iterator(std::vector<Component*>::const_iterator at) : at_(at) {}
    T* operator*() const {
      if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(*at_);
      } else {
        return dynamic_cast<T*>(*at_);
      }
    }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    std::vector<Component*>::const_iterator at_{};
  };

  /// A view of one of the World's lists.
  explicit LiveComponents(const std::vector<Component*>& listed) : listed_(&listed) {}

  Iterator begin() const { return Iterator(listed_->begin()); }
  Iterator end() const { return Iterator(listed_->end()); }
  /// Whether no component of the type is live.
  bool empty() const { return listed_->empty(); }
  /// How many are live.
  size_t size() const { return listed_->size(); }
  /// The first in look-up order, or nullptr when there is none.
  T* Front() const { return empty() ? nullptr : *begin(); }

 private:
  const std::vector<Component*>* listed_ = nullptr;
};

}  // namespace dw
