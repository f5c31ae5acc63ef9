/*
 * Moves a bird in a straight line from a start point to the end point with the same index, then
 * jumps it to the start of another pair. The field index ties the methods together:
 * RandomizePatrol sets it, and GetTargetLocation and the heading read it. RandomizePatrol has to
 * run before the first frame, which OnStart ensures.
 */
#include "presentation/Seagull.h"

#include <stdexcept>

#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"

namespace dw::game {

void Seagull::Describe(dw::TypeBuilder<Seagull>& type) {
  type.Field("height", &Seagull::height)
      .Field("startPositions", &Seagull::startPositions)
      .Field("endPositions", &Seagull::endPositions)
      .Field("speed", &Seagull::speed)
      .Field("index", &Seagull::index)
      .Check([](const Seagull& bird, dw::LoadContext& context) {
        if (bird.startPositions.empty()) context.FailAt("startPositions", "needs at least one patrol start point");
        if (bird.endPositions.size() < bird.startPositions.size()) {
          context.FailAt("endPositions", "needs an end point for every start point");
        }
      });
}

void Seagull::OnStart() { RandomizePatrol(); }

void Seagull::OnFrame(float deltaTime) {
  dw::Transform& placement = GetTransform();
  const dw::Vec3 target = GetTargetLocation();
  placement.SetPosition(dw::math::MoveTowards(placement.Position(), target, speed * deltaTime));
  // A frame that arrives ends here without turning the bird, because it already stands at a new
  // start; the next frame gives it the new heading.
  if (glm::distance(placement.Position(), target) < 0.01f) {
    RandomizePatrol();
    return;
  }
  placement.LookAt(endPositions.at(static_cast<size_t>(index)), dw::Vec3(0.0f, 1.0f, 0.0f));
}

void Seagull::RandomizePatrol() {
  // Repeats the load check because the lists are public and can change after loading. Without it
  // an empty list would give the range 0 to -1.
  if (startPositions.empty() || endPositions.size() < startPositions.size()) {
    throw std::logic_error("Seagull on '" + Owner().Path() +
                           "' needs at least one start point and an end point for every start point");
  }
  // Both bounds can be drawn, hence the -1: three pairs give 0 to 2. The pair just flown may come
  // up again.
  index = GetEngine().GetRandom().RangeInclusive(0, static_cast<int>(startPositions.size()) - 1);
  dw::Vec3 start = startPositions[static_cast<size_t>(index)];
  if (height > 0.0f) start.y = height;
  GetTransform().SetPosition(start);
}

dw::Vec3 Seagull::GetTargetLocation() const {
  dw::Vec3 target = endPositions.at(static_cast<size_t>(index));
  if (height > 0.0f) target.y = height;
  return target;
}

}  // namespace dw::game
