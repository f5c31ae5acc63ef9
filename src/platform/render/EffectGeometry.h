#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/GlBackend.h"
#include "platform/render/MeshData.h"

namespace dw {

class ParticleEffect;
class TrailRenderer;

/// Camera axes that billboards and ribbons face.
struct Billboard {
  Vec3 right{1.0f, 0.0f, 0.0f};
  Vec3 up{0.0f, 1.0f, 0.0f};
  Vec3 cameraPosition{0.0f};
};

/// Adds the puffs of a playing effect: soft quads that drift out and up from the object and fade
/// over the effect's duration (a looping effect keeps a staggered stream going). The same effect at
/// the same moment always gives the same puffs. `density` (0 to 1) is the share of the puffs drawn:
/// a lighter quality level draws fewer, each one the same as at full density; a playing effect
/// always shows at least one. Returns the number of puffs added.
int AddParticlePuffs(const ParticleEffect& effect, const Billboard& camera, std::vector<EffectVertex>& out,
                      float density = 1.0f);

/// Adds the ribbon through a trail's recorded points, facing the camera, fading towards its old end.
void AddTrailRibbon(const TrailRenderer& trail, double now, const Billboard& camera, std::vector<EffectVertex>& out);

/// A flat square grid centred on the origin at y = 0 (the renderer's own sea when a scene brings none):
/// cells of `step` metres out to `fine` metres from the middle each way, then cells that grow wider
/// out to `reach`. Every line runs across the whole grid, so there are no cracks where the sizes
/// change, and every corner lies on the `step` lattice.
MeshData BuildSeaGrid(float step, float fine, float reach);

}  // namespace dw
