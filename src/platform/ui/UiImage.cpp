#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "platform/object/FieldCodec.h"

namespace dw {

void UiImage::Describe(TypeBuilder<UiImage>& type) {
  type.Base<UiElement>()
      .Field("sprite", &UiImage::sprite_)
      .Field("color", &UiImage::color_)
      .Field("fillAmount", &UiImage::fillAmount_)
      .Check([](const UiImage& image, LoadContext& context) {
        if (!(image.fillAmount_ >= 0.0f && image.fillAmount_ <= 1.0f)) context.FailAt("fillAmount", "must lie in 0..1");
      });
}

void UiImage::SetFillAmount(float amount) {
  // A fill computed from a ratio may be NaN (0 / 0): show it empty
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace dw
