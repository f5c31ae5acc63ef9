#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Ref.h"

namespace dw {
class SceneObject;
}  // namespace dw

/// The pile of finished products beside a converter; its items lie loose and may be picked up.
/// So far it only keeps the record of what lies where; laying items on it comes with the converter.
class Stockpile : public dw::Component {
 public:
  /// Items on the pile by grid position; an empty entry marks a free position.
  std::vector<dw::Ref<dw::SceneObject>> stockObjects;

  /// No fields yet.
  static void Describe(dw::TypeBuilder<Stockpile>& type);

  /// Frees the position of `gmj` (the last entry is dropped, any other emptied); the item is not touched.
  void RemoveFromList(dw::SceneObject& gmj);
};
