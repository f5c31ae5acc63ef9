/*
 * Registers a text element's four fields on top of its base's and adds a check that reports a bad
 * font size or outline against the field that holds it.
 */
#include "platform/ui/UiText.h"

#include "platform/object/FieldCodec.h"

namespace dw {

void UiText::Describe(TypeBuilder<UiText>& type) {
  type.Base<UiElement>()
      .Field("text", &UiText::text_)
      .Field("color", &UiText::color_)
      .Field("fontSize", &UiText::fontSize_)
      .Field("outline", &UiText::outline_)
      .Check([](const UiText& text, LoadContext& context) {
        if (text.fontSize_ <= 0) context.FailAt("fontSize", "must be at least 1");
        if (text.outline_ < 0 || text.outline_ > 16) context.FailAt("outline", "must be 0 to 16 points");
      });
}

}  // namespace dw
