#pragma once
#include <cstdint>

namespace dw {

/// What the renderer did in one frame.
struct RenderStats {
  /// Frame index the numbers belong to (-1 before the first drawn frame).
  int64_t frame = -1;
  /// GL draw calls of the frame (shadow pass, sky, sea, meshes, outline, effects, UI).
  int drawCalls = 0;
  /// Mesh renderers shown, batched or not.
  int meshRenderers = 0;
  /// Of those, the ones drawn through the static batch.
  int batchedRenderers = 0;
  /// UI elements drawn.
  int uiElements = 0;
  /// CPU time of the renderer's own work for the frame in milliseconds: walking the scene, batching,
  /// effects and UI layout, text and sprite pictures; without the time inside GL calls and the swap.
  double cpuMilliseconds = 0.0;
  /// Pixels the 3D scene was drawn at before it was stretched to the window (the quality's render scale).
  int sceneWidth = 0;
  int sceneHeight = 0;
  /// Texels along each side of the shadow map, 0 when the frame had no shadows.
  int shadowMapSize = 0;
  /// The share of the window's size the scene was drawn at.
  float renderScale = 1.0f;
  /// Samples per pixel of the scene, 0 when not multisampled.
  int samples = 0;
  /// Particle puffs drawn.
  int particlePuffs = 0;
  /// Rendered texts kept as textures after the frame (the ones drawn, and a few recent others).
  int textPictures = 0;
  /// Time inside GL calls in milliseconds (with a software GL this includes its vertex and set-up work).
  double glMilliseconds = 0.0;
};

}  // namespace dw
