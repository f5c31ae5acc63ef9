/*
 * Describes the outline's colour and width for loading and refuses a negative width; zero is
 * accepted.
 */
#include "platform/render/Outline.h"

#include "platform/object/FieldCodec.h"

namespace dw {

void Outline::Describe(TypeBuilder<Outline>& type) {
  type.Field("color", &Outline::color_).Field("width", &Outline::width_).Check([](const Outline& outline, LoadContext& context) {
    if (outline.width_ < 0.0f) context.FailAt("width", "must not be negative");
  });
}

}  // namespace dw
