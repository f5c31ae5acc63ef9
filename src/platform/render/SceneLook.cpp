/*
 * Ties four scene look settings to text names in one chain of builder calls.
 */
#include "platform/render/SceneLook.h"

#include "platform/object/FieldCodec.h"

namespace dw {

void SceneLook::Describe(TypeBuilder<SceneLook>& type) {
  // Pointers to members need no SceneLook instance here.
  type.Field("sky", &SceneLook::sky)
      .Field("background", &SceneLook::background)
      .Field("sea", &SceneLook::sea)
      .Field("shadows", &SceneLook::shadows);
}

}  // namespace dw
