/*
 * Keeps a renderer's materials and its own colours per slot. A renderer starts with either a
 * single material or a list, and SetMaterial turns the first form into the second. Colours set
 * here lie over the materials in a separate list that may be shorter than the slot count, so
 * GetColor falls back to the material for a slot without one.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/base/CodeLocation.h"
#include "platform/object/FieldCodec.h"

namespace dw {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
  type.Field("material", &MeshRenderer::material_)
      .Field("materials", &MeshRenderer::materials_)
      .Check([](const MeshRenderer& renderer, LoadContext& context) {
        if (renderer.material_ && !renderer.materials_.empty()) {
          context.FailAt("materials", "give either \"material\" or \"materials\", not both");
        }
      });
}

int MeshRenderer::SlotCount() const { return std::max(1, static_cast<int>(materials_.size())); }

// `count` comes from the caller because SetMaterial allows one slot more than exist.
void MeshRenderer::RequireSlot(int slot, int count, const char* operation) const {
  if (slot >= 0 && slot < count) return;
  Misuse(std::string("MeshRenderer.") + operation + ": slot " + std::to_string(slot) +
                         " does not exist; use a slot from 0 to " + std::to_string(count - 1) +
                         " or add materials to the \"materials\" list");
}

std::shared_ptr<Material> MeshRenderer::GetMaterial(int slot) const {
  RequireSlot(slot, SlotCount(), "GetMaterial");
  return materials_.empty() ? material_ : materials_[static_cast<size_t>(slot)];
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material, int slot) {
  // The next free slot may be filled too, which is how a renderer gains slots
  RequireSlot(slot, SlotCount() + 1, "SetMaterial");
  // Moves the single material into the list as slot 0 before anything is replaced. With one
  // material and slot 1, the list becomes [old, null] and then [old, new].
  if (materials_.empty()) materials_.push_back(material_);
  if (static_cast<size_t>(slot) == materials_.size()) materials_.push_back(nullptr);
  materials_[static_cast<size_t>(slot)] = std::move(material);
  // Keeps the single-material field equal to slot 0.
  material_ = materials_.front();
  // An earlier SetColor would otherwise hide the new material's colour.
  if (colors_.size() > static_cast<size_t>(slot)) colors_[static_cast<size_t>(slot)].reset();
}

Color MeshRenderer::GetColor(int slot) const {
  RequireSlot(slot, SlotCount(), "GetColor");
  const size_t index = static_cast<size_t>(slot);
  if (index < colors_.size() && colors_[index]) return *colors_[index];
  const std::shared_ptr<Material> material = GetMaterial(slot);
  return material ? material->color : Color{};
}

void MeshRenderer::SetColor(Color color, int slot) {
  RequireSlot(slot, SlotCount(), "SetColor");
  const size_t index = static_cast<size_t>(slot);
  // Slots skipped by the growth stay empty and still show their material's colour.
  if (colors_.size() <= index) colors_.resize(index + 1);
  colors_[index] = color;
}

}  // namespace dw
