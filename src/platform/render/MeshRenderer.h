#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/render/Material.h"
#include "platform/base/Math.h"

namespace dw {

/// Draws the object's mesh with one material per slot. Each slot's colour belongs to this renderer:
/// it starts as the material's colour and `SetColor` changes it here only, never the shared material.
/// Shown while the component is enabled and its object active.
class MeshRenderer : public Component {
 public:
  /// Fields: "material" (one slot) or "materials" (a list, one per slot), not both.
  static void Describe(TypeBuilder<MeshRenderer>& type);

  /// Number of material slots (at least one, even with no material).
  int SlotCount() const;
  /// The material of a slot, or nullptr.
  std::shared_ptr<Material> GetMaterial(int slot = 0) const;
  /// Puts a material into a slot (an existing one, or the next one) and resets the slot's colour to the material's.
  void SetMaterial(std::shared_ptr<Material> material, int slot = 0);
  /// Colour of a slot as drawn: set by `SetColor`, else the material's colour (white without a material).
  Color GetColor(int slot = 0) const;
  /// Recolours one slot of this renderer only.
  void SetColor(Color color, int slot = 0);

 private:
  void RequireSlot(int slot, int count, const char* operation) const;

  std::shared_ptr<Material> material_;
  std::vector<std::shared_ptr<Material>> materials_;
  // Per slot: a colour set on this renderer, overriding the material's
  std::vector<std::optional<Color>> colors_;
};

}  // namespace dw
