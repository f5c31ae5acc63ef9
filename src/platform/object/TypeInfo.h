#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object/Describe.h"
#include "platform/object/LoadContext.h"
#include "platform/base/TypeName.h"

namespace dw {

using Json = nlohmann::json;

template <class T, class Enable = void>
struct FieldCodec;

/// One described field: its file name, a readable type name and how to read it.
struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<void(void*, const Json&, LoadContext&)> read;
};

/// One operation callable by name (delayed calls).
struct MethodInfo {
  std::string name;
  std::function<void(void*)> call;
};

/// The fields and named operations of a component, asset or record type, in declared order.
struct TypeInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<std::function<void(void*, LoadContext&)>> checks;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
  /// Reads every key of a JSON object into `target`; an unknown key or a wrong value refuses the file.
  void ReadFields(void* target, const Json& values, LoadContext& context) const;
};

/// Describes type T: `type.Field("stockList", &Backpack::stockList).Method("CheckStockList", ...)`.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// A field read from files under `name`.
  template <class C, class M>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the described type or a base of it");
    info_.fields.push_back(FieldInfo{std::move(name), FieldCodec<M>::Label(),
                                     [member](void* target, const Json& value, LoadContext& context) {
                                       T* self = static_cast<T*>(target);
                                       FieldCodec<M>::Read(value, self->*member, context);
                                     }});
    return *this;
  }
  /// An operation that delayed calls may name.
  template <class C>
  TypeBuilder& Method(std::string name, void (C::*operation)()) {
    static_assert(std::is_base_of_v<C, T>, "the operation must belong to the described type or a base of it");
    info_.methods.push_back(MethodInfo{std::move(name), [operation](void* target) {
                                         T* self = static_cast<T*>(target);
                                         (self->*operation)();
                                       }});
    return *this;
  }
  /// A check run after the fields are read; call `context.Fail` to refuse the file.
  TypeBuilder& Check(std::function<void(const T&, LoadContext&)> check) {
    info_.checks.push_back(
        [check = std::move(check)](void* target, LoadContext& context) { check(*static_cast<T*>(target), context); });
    return *this;
  }
  /// Takes over the fields, operations and checks of a described base class.
  template <class B>
  TypeBuilder& Base();

 private:
  TypeInfo& info_;
};

/// The description of T, built once from `T::Describe` (no fields when T has none).
template <class T>
const TypeInfo& DescribeType() {
  static const TypeInfo info = [] {
    TypeInfo built;
    built.name = TypeName(typeid(T));
    if constexpr (requires(TypeBuilder<T>& b) { T::Describe(b); }) {
      TypeBuilder<T> builder(built);
      T::Describe(builder);
    }
    return built;
  }();
  return info;
}

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
  static_assert(std::is_base_of_v<B, T>, "Base<B>() needs B to be a base class of the described type");
  const TypeInfo& base = DescribeType<B>();
  for (const FieldInfo& field : base.fields) {
    info_.fields.push_back(FieldInfo{field.name, field.typeName,
                                     [read = field.read](void* target, const Json& value, LoadContext& context) {
                                       read(static_cast<B*>(static_cast<T*>(target)), value, context);
                                     }});
  }
  for (const MethodInfo& method : base.methods) {
    info_.methods.push_back(MethodInfo{method.name, [call = method.call](void* target) {
                                         call(static_cast<B*>(static_cast<T*>(target)));
                                       }});
  }
  for (const auto& check : base.checks) {
    info_.checks.push_back([check](void* target, LoadContext& context) {
      check(static_cast<B*>(static_cast<T*>(target)), context);
    });
  }
  return *this;
}

}  // namespace dw
