#pragma once
// GLSL bodies shared by OpenGL 3.3 core and OpenGL ES 3.0: GlBackend prepends the #version line and
// the precision statements of the context in use, so each shader is written once.

namespace dw::shaders {

/// Lit, flat-shaded geometry: per-slot colours from a uniform array (or the vertex colour of the
/// static batch, slot -1), the sun, distance fog. Built in variants by the lines GlBackend puts before
/// it: SHADOWS looks the sun up in the shadow map (land only), WAVES moves the vertices like the sea's
/// surface, and SIMPLE_WATER with it leaves out the wash and the glint. The faces are flat, so the sun's angle (and on the water its glint) is worked out once per
/// corner rather than per pixel, and so is the fog; the water reads its distance from the shore and
/// how shallow it is from the scene's shore map with one lookup.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec4 uSlotColors[8];
uniform vec3 uSunDirection;
uniform vec3 uCamera;
uniform vec2 uFogRange;
uniform float uTime;
uniform vec2 uWaveFade;
uniform vec4 uShoreBox;
out vec4 vColor;
out float vFog;
#ifdef WAVES
out vec2 vWorld;
out vec2 vShoreUv;
flat out vec2 vSeaLight;
#else
out vec3 vShadow;
out float vDiffuse;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 toCamera = uCamera - world.xyz;
#ifdef WAVES
  // Far from the grid's middle the water lies flat: its big far cells would only alias the waves
  vec2 fromMiddle = abs(world.xz - uModel[3].xz);
  float calm = 1.0 - smoothstep(uWaveFade.x, uWaveFade.y, max(fromMiddle.x, fromMiddle.y));
  float a = world.x * 0.55 + uTime * 1.3;
  float b = world.z * 0.8 + uTime * 1.7;
  world.y += calm * (0.10 * sin(a) + 0.07 * sin(b) + 0.04 * sin((world.x + world.z) * 1.9 + uTime * 2.3));
  // The moved surface's slope at this corner gives each facet its light (flat: the facet takes its
  // last corner's), so no pixel works out a normal of its own. A 4 m facet evens out what is short
  // beside it: the long swell keeps most of its slope, the middle one some, the shortest none
  float slopeX = calm * 0.045 * cos(a);
  float slopeZ = calm * 0.035 * cos(b);
  vec3 n = normalize(vec3(-slopeX, 1.0, -slopeZ));
  // The sun's glint, to the 80th power by squaring: software GL makes pow() an exp2 of a log2
  float g = max(dot(reflect(-uSunDirection, n), normalize(toCamera)), 0.0);
  float g16 = g * g;
  g16 *= g16;
  g16 *= g16;
  g16 *= g16;
  float g64 = g16 * g16;
  g64 *= g64;
  vSeaLight = vec2(max(dot(n, uSunDirection), 0.0), g64 * g16);
  vWorld = world.xz;
  vShoreUv = (world.xz - uShoreBox.xy) * uShoreBox.zw;
#else
  vDiffuse = max(dot(normalize(uNormalMatrix * aNormal), uSunDirection), 0.0);
  vShadow = (uShadowMatrix * world).xyz;
#endif
  float fog = clamp((length(toCamera) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  vFog = fog * fog;
  vColor = aSlot < -0.5 ? aColor : uSlotColors[clamp(int(aSlot + 0.5), 0, 7)];
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec4 vColor;
in float vFog;
#ifdef WAVES
in vec2 vWorld;
in vec2 vShoreUv;
flat in vec2 vSeaLight;
#else
in vec3 vShadow;
in float vDiffuse;
#endif
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
#ifdef SHADOWS
uniform highp sampler2DShadow uShadowMap;
#endif
#ifdef WAVES
uniform float uTime;
uniform vec2 uShoreRange;
uniform sampler2D uShoreMap;
#endif
layout(location = 0) out vec4 fragColor;
float SunLight() {
#ifdef SHADOWS
  // One lookup: the sampler compares and blends the four nearest depths itself
  vec3 p = vShadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  return texture(uShadowMap, p);
#else
  return 1.0;
#endif
}
void main() {
#ifdef WAVES
  // Deep blue out at sea, a light turquoise over the shallows, and a band of foam that laps at the
  // waterline, broken up so it never reads as a drawn line. The map holds the distance from the shore
  // (red) and how shallow the water is there (green)
  vec2 shoreMap = texture(uShoreMap, vShoreUv).rg;
  float shore = uShoreRange.x + shoreMap.r * uShoreRange.y;
  vec3 water = mix(vColor.rgb * vec3(0.6, 0.78, 0.92), vec3(0.3, 0.86, 0.8), shoreMap.g);
#ifdef SIMPLE_WATER
  // The plain water: a still band of foam, no wash and no glint
  vec3 surface = mix(water, vec3(0.97, 1.0, 1.0), clamp(1.6 - shore * 1.4, 0.0, 1.0));
  vec3 color = surface * (uAmbient + uSunColor * vSeaLight.x);
#else
  float ripple = 0.18 * sin(vWorld.x * 1.7 + vWorld.y * 1.3 + uTime * 1.1);
  float foam = 1.0 - smoothstep(0.55, 1.15, shore + ripple);
  float swell = fract(uTime * 0.18);
  float wash = (1.0 - smoothstep(0.0, 0.25, abs(shore - 1.2 - swell * 2.2))) * (1.0 - swell) * 0.5;
  vec3 surface = mix(water, vec3(0.97, 1.0, 1.0), max(foam, wash));
  vec3 color = surface * (uAmbient + uSunColor * vSeaLight.x) + uSunColor * vSeaLight.y * 0.3;
#endif
#else
  float sun = vDiffuse * mix(0.35, 1.0, SunLight());
  vec3 color = vColor.rgb * (uAmbient + uSunColor * sun);
#endif
  fragColor = vec4(mix(color, uFogColor, vFog), vColor.a);
}
)";

/// Depth only, from the sun: fills the shadow map.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

/// The sky behind everything: one screen-filling triangle at the far plane, a gradient by the view
/// ray's height. Drawn after the scenery, so only the pixels nothing covers are shaded. Without the
/// camera's offset the view ray is a linear function of the screen position, so each corner works
/// its ray out once and the pixels get theirs by interpolation.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vRay = (uInverseViewProjection * vec4(corner, 1.0, 1.0)).xyz;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
  float height = clamp(normalize(vRay).y, 0.0, 1.0);
  fragColor = vec4(mix(uSkyHorizon, uSkyTop, pow(height, 0.6)), 1.0);
}
)";

/// The outline's shell: the mesh pushed outwards on screen by a number of pixels, one flat colour.
inline constexpr const char* kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec3 uCentre;
uniform vec2 uPixelScale;
uniform float uWidth;
void main() {
  vec4 clip = uViewProjection * uModel * vec4(aPosition, 1.0);
  vec4 centre = uViewProjection * uModel * vec4(uCentre, 1.0);
  vec2 away = clip.xy / clip.w - centre.xy / centre.w;
  if (dot(away, away) > 1e-12) clip.xy += normalize(away / uPixelScale) * uPixelScale * uWidth * clip.w;
  gl_Position = clip;
}
)";

inline constexpr const char* kFlatFragment = R"(
uniform vec4 uColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = uColor; }
)";

/// Particles and trails: world-space triangles with their own colour and transparency.
inline constexpr const char* kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kEffectFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

/// The user interface: textured quads in screen pixels, origin at the bottom-left corner.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * uColor; }
)";

}  // namespace dw::shaders
