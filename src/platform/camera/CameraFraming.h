#pragma once
#include <vector>

#include "platform/base/Math.h"

namespace dw {

/// A box of the picture in normalised device coordinates (-1 .. 1 on both axes, y up).
struct ScreenBox {
  Vec2 min{-1.0f, -1.0f};
  Vec2 max{1.0f, 1.0f};
};

/// What a framing must fit: a camera that keeps its rotation, pans along the ground and backs off along
/// its offset, with the followed target kept in one box of the picture and the framed points in another.
struct FramingProblem {
  /// The point the camera looks at without framing (its look-at target plus the look-at offset).
  Vec3 lookPoint{0.0f};
  /// From the look point to the camera without framing; backing off multiplies it.
  Vec3 backOff{0.0f, 0.0f, -1.0f};
  /// Vertical field of view in degrees, and width / height of the picture.
  float fieldOfView = 60.0f;
  float aspect = 1.0f;
  /// Points that must stay inside `followBox` (the followed target, its head).
  std::vector<Vec3> follow;
  /// Points to bring inside `frameBox` (the goal).
  std::vector<Vec3> frame;
  ScreenBox followBox;
  ScreenBox frameBox;
  /// Longest pan along the ground towards the framed points, in metres.
  float maxLead = 0.0f;
  /// Farthest back-off, as a multiple of `backOff` (1: never backs off).
  float maxPullBack = 1.0f;
};

/// The pan and back-off a framing settles on.
struct FramingAnswer {
  /// Ground pan of the camera and its look point, metres.
  Vec3 lead{0.0f};
  /// Multiple of the back-off, 1 or more.
  float pullBack = 1.0f;
  /// Whether every framed point fits; when not, the answer backs off and leads as far as allowed.
  bool fits = true;
};

/// Finds the least effort that keeps the followed points in their box and the framed points in theirs,
/// backing off and panning in step (the full pan with the farthest back-off), or, when even that is not
/// enough, the least pan at the farthest back-off. The camera's rotation never changes, so the picture only slides and
/// widens, and a point's place in the picture is linear in the pan and the back-off: for each back-off
/// the pans that fit form one interval, found exactly.
FramingAnswer SolveFraming(const FramingProblem& problem);

}  // namespace dw
