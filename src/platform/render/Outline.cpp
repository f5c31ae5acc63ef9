#include "platform/render/Outline.h"

#include "platform/object/FieldCodec.h"
#include "platform/render/RenderLists.h"

namespace dw {

void Outline::Describe(TypeBuilder<Outline>& type) {
  type.Field("color", &Outline::color_).Field("width", &Outline::width_).Check([](const Outline& outline, LoadContext& context) {
    if (outline.width_ < 0.0f) context.FailAt("width", "must not be negative");
  });
}

void Outline::OnEnable() {
  if (RenderLists* lists = RenderLists::Of(GetEngine())) lists->outlines.Join(*this);
}

void Outline::OnDisable() {
  if (RenderLists* lists = RenderLists::Of(GetEngine())) lists->outlines.Leave(*this);
}

}  // namespace dw
