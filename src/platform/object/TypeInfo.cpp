/*
 * Finds described fields and operations by name and fills an object from JSON, running the type's
 * checks once all given fields are read.
 */
#include "platform/object/TypeInfo.h"

namespace dw {

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& field : fields) {
    if (field.name == fieldName) return &field;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (const MethodInfo& method : methods) {
    if (method.name == methodName) return &method;
  }
  return nullptr;
}

void TypeInfo::ReadFields(void* target, const Json& values, LoadContext& context) const {
  if (!values.is_object()) context.Fail("expected an object of field values for " + name);
  for (auto it = values.begin(); it != values.end(); ++it) {
    const FieldInfo* field = FindField(it.key());
    // The type's name heads the label only when no outer field is set; a nested read passes just
    // the dot and key.
    FieldScope scope(context, (context.field.empty() ? name : std::string()) + "." + it.key());
    // Fail must not return here, as the null field would be used next.
    if (field == nullptr) context.Fail("unknown field of " + name);
    field->read(target, it.value(), context);
  }
  // Checks name their field relative to this type
  FieldScope scope(context, context.field.empty() ? name : std::string());
  for (const auto& check : checks) check(target, context);
}

}  // namespace dw
