#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"

namespace dw::game {

/// The floating text of a harvesting hit: stands one metre above the tool and faces the camera.
class textFX : public dw::Component {
 public:
  /// No fields; text, look and removal come with the template.
  static void Describe(dw::TypeBuilder<textFX>& type);

  /// Turns to face the main camera.
  void OnStart() override;
  /// Places the text one metre above `t`.
  void SetPos(dw::Vec3 t);
};

}  // namespace dw::game
