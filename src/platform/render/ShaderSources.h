#pragma once
// GLSL bodies shared by OpenGL 3.3 core and OpenGL ES 3.0: GlBackend prepends the #version line and
// the precision statements of the context in use, so each shader is written once.

namespace dw::shaders {

/// Lit, flat-shaded geometry: per-slot colours from a uniform array (or the vertex colour of the
/// static batch, slot -1), the sun with a shadow map, distance fog; with uWave the sea's waves.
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
uniform float uTime;
uniform int uWave;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  if (uWave == 1) {
    world.y += 0.10 * sin(world.x * 0.55 + uTime * 1.3) + 0.07 * sin(world.z * 0.8 + uTime * 1.7)
             + 0.04 * sin((world.x + world.z) * 1.9 + uTime * 2.3);
  }
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aSlot < -0.5 ? aColor : uSlotColors[clamp(int(aSlot + 0.5), 0, 7)];
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCamera;
uniform int uWave;
uniform highp sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;
float SunLight() {
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z));
  return lit * 0.25;
}
void main() {
  vec3 n = normalize(vNormal);
  // The sea's waves move its vertices, so its facets take the normal of the moved surface
  if (uWave == 1) {
    n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (n.y < 0.0) n = -n;
  }
  float diffuse = max(dot(n, uSunDirection), 0.0);
  float sun = diffuse * mix(0.35, 1.0, SunLight());
  vec3 color = vColor.rgb * (uAmbient + uSunColor * sun);
  if (uWave == 1) {
    vec3 toEye = normalize(uCamera - vWorld);
    float glint = pow(max(dot(reflect(-uSunDirection, n), toEye), 0.0), 80.0);
    color += uSunColor * glint * 0.3;
  }
  float fog = clamp((length(vWorld - uCamera) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog * fog), vColor.a);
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

/// The sky behind everything: one screen-filling triangle, a gradient by the view ray's height.
inline constexpr const char* kSkyVertex = R"(
out vec2 vClip;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vClip = corner;
  gl_Position = vec4(corner, 0.9999, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vClip;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vClip, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vClip, 1.0, 1.0);
  vec3 ray = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float height = clamp(ray.y, 0.0, 1.0);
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
