#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class MeshRenderer;
class Outline;
}  // namespace dw

namespace dw::game {

/// Tints the player's body with the worn skin colour and switches its outline on.
class SkinChanger : public dw::Component {
 public:
  /// Renderer of the player's body; its first material wears the skin colour.
  dw::Ref<dw::MeshRenderer> meshRenderer;
  /// Outline drawn around the player, switched on at creation.
  dw::Ref<dw::Outline> outline;

  static void Describe(dw::TypeBuilder<SkinChanger>& type);

  void OnCreate() override;

  /// Tints the body with the stored colour number.
  void LoadColor();
  /// Stores `i` as the worn colour number and tints the body with it.
  void SetNewColor(int i);
};

}  // namespace dw::game
