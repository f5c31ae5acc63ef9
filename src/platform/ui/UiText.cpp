#include "platform/ui/UiText.h"

#include "platform/object/FieldCodec.h"

namespace dw {

void UiText::Describe(TypeBuilder<UiText>& type) {
  type.Base<UiElement>()
      .Field("text", &UiText::text_)
      .Field("color", &UiText::color_)
      .Field("fontSize", &UiText::fontSize_)
      .Check([](const UiText& text, LoadContext& context) {
        if (text.fontSize_ <= 0) context.FailAt("fontSize", "must be at least 1");
      });
}

}  // namespace dw
