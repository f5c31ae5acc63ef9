#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/base/TypeName.h"

namespace dw {

/// Thrown when game code uses an empty `Ref` or one whose target was destroyed.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

/// Base of everything a `Ref` can point at (scene objects and components); its token dies with it.
class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  /// The token that `Ref`s watch to know whether this object still lives.
  std::weak_ptr<void> LifeToken() const { return life_; }

 private:
  std::shared_ptr<char> life_;
};

/// Weak reference to a scene object or component; turns empty when its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// Refers to `target` (which must derive from `Object`), or is empty for nullptr.
  template <class U>
  Ref(U* target) {
    Reset(target);
  }
  template <class U>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  /// The target, or nullptr when empty or destroyed.
  T* Get() const { return token_.expired() ? nullptr : target_; }
  /// The target; throws `MissingReference` when empty or destroyed.
  T& operator*() const { return Require(); }
  T* operator->() const { return &Require(); }
  /// Whether the target is set and alive.
  explicit operator bool() const { return Get() != nullptr; }
  /// Same target (both empty counts as the same).
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  template <class U>
  bool operator==(const U* other) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(other);
  }

  /// Points the reference at another target.
  template <class U>
  void Reset(U* target) {
    target_ = nullptr;
    token_.reset();
    if (target == nullptr) return;
    if constexpr (std::is_convertible_v<U*, T*>) {
      target_ = target;
    } else {
      target_ = dynamic_cast<T*>(target);
    }
    if (target_ == nullptr) return;
    const Object* owner = dynamic_cast<const Object*>(target);
    if (owner == nullptr) {
      target_ = nullptr;
      return;
    }
    token_ = owner->LifeToken();
  }
  void Reset() { Reset<T>(nullptr); }

 private:
  T& Require() const {
    T* target = Get();
    if (target == nullptr) {
      throw MissingReference("missing reference: the " + TypeName(typeid(T)) +
                             (target_ == nullptr ? " was never set" : " has been destroyed"));
    }
    return *target;
  }

  T* target_ = nullptr;
  std::weak_ptr<void> token_;
};

}  // namespace dw
