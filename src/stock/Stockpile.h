#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"
#include "platform/object/Ref.h"

namespace dw {
class SceneObject;
}  // namespace dw

namespace dw::game {

/// The pile of finished products beside a converter; its items lie loose and may be picked up.
class Stockpile : public dw::Component {
 public:
  /// Local x of the first column.
  float startX = 0.0f;
  /// Local z of the first row.
  float startZ = 0.0f;
  /// Rows per layer.
  static constexpr int maxLenghtForward = 4;
  /// Columns per layer.
  static constexpr int maxLenghtSide = 2;
  /// Distance from the first to the second column (the second lies towards negative local x).
  float increaseX = 1.1f;
  /// Distance between rows, towards positive local z.
  float increaseZ = 0.85f;
  /// Items on the pile by grid position; an empty entry marks a free position.
  std::vector<dw::Ref<dw::SceneObject>> stockObjects;

  /// Fields a scene may set: "startX", "startZ", "increaseX", "increaseZ".
  static void Describe(dw::TypeBuilder<Stockpile>& type);

  /// Lays `gmj` on the pile at the first free position.
  void PutStock(dw::SceneObject& gmj);
  /// Files `gmj` into the first free position and returns it.
  int AddStockList(dw::SceneObject& gmj);
  /// Local position of grid position `t`.
  dw::Vec3 CalculatePosition(int t) const;
  /// Frees the position of `gmj` (the last entry is dropped, any other emptied); the item is not touched.
  void RemoveFromList(dw::SceneObject& gmj);
};

}  // namespace dw::game
