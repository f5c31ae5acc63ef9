#include "platform/render/GlBackend.h"

// The browser build draws with WebGL 2, which is OpenGL ES 3.0 with emscripten's own headers
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <emscripten/html5.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "platform/base/Log.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/ShoreMap.h"

namespace dw {
namespace {

// Desktop GLSL accepts the ES precision statements, so only the version line differs
std::string Header(bool gles, const char* defines) {
  const char* version = gles ? "#version 300 es\n" : "#version 330 core\n";
  // GLSL wants the version line first, so the defines that select a variant come after it.
  return std::string(version) + "precision highp float;\nprecision highp int;\n" + defines;
}

GLuint StartCompile(GLenum kind, const std::string& source) {
  const GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

/// A program's compile and link asked for, not yet waited for.
struct Linking {
  GLuint vertex = 0;
  GLuint fragment = 0;
  GLuint program = 0;
};

// Nothing here asks for a result: WebGL compiles and links in the GPU process meanwhile
Linking StartLink(bool gles, const char* vertex, const char* fragment, const char* defines) {
  Linking linking;
  linking.vertex = StartCompile(GL_VERTEX_SHADER, Header(gles, defines) + vertex);
  linking.fragment = StartCompile(GL_FRAGMENT_SHADER, Header(gles, defines) + fragment);
  linking.program = glCreateProgram();
  glAttachShader(linking.program, linking.vertex);
  glAttachShader(linking.program, linking.fragment);
  glLinkProgram(linking.program);
  return linking;
}

/// The linked program, waiting for it if need be; throws std::runtime_error with GL's words when a
/// shader did not compile or the program did not link.
GLuint FinishLink(const Linking& linking, const char* name) {
  std::string failure;
  for (const GLuint shader : {linking.vertex, linking.fragment}) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_FALSE && failure.empty()) {
      char log[2048] = {};
      glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
      failure = std::string("the ") + name + " shader did not compile: " + log;
    }
  }
  GLint ok = 0;
  glGetProgramiv(linking.program, GL_LINK_STATUS, &ok);
  if (ok == GL_FALSE && failure.empty()) {
    char log[2048] = {};
    glGetProgramInfoLog(linking.program, sizeof(log), nullptr, log);
    failure = std::string("the ") + name + " shaders did not link: " + log;
  }
  glDeleteShader(linking.vertex);
  glDeleteShader(linking.fragment);
  if (!failure.empty()) {
    glDeleteProgram(linking.program);
    throw std::runtime_error(failure);
  }
  return linking.program;
}

// Every uniform any of the shaders reads; each program's locations are looked up once, after linking
enum Uniform : size_t {
  kAmbient, kCamera, kCentre, kColor, kFogColor, kFogRange, kInverseViewProjection, kModel, kNormalMatrix,
  kPixelScale, kScreen, kShadowMap, kShadowMatrix, kSkyHorizon, kSkyTop, kSlotColors, kSunColor, kSunDirection,
  kTexture, kTime, kViewProjection, kWaveFade, kWidth, kShoreMap, kShoreBox, kShoreRange, kUniformCount
};
constexpr const char* kUniformNames[kUniformCount] = {
    "uAmbient",
    "uCamera",
    "uCentre",
    "uColor",
    "uFogColor",
    "uFogRange",
    "uInverseViewProjection",
    "uModel",
    "uNormalMatrix",
    "uPixelScale",
    "uScreen",
    "uShadowMap",
    "uShadowMatrix",
    "uSkyHorizon",
    "uSkyTop",
    "uSlotColors",
    "uSunColor",
    "uSunDirection",
    "uTexture",
    "uTime",
    "uViewProjection",
    "uWaveFade",
    "uWidth",
    "uShoreMap",
    "uShoreBox",
    "uShoreRange"};

/// A program, linked when first drawn with, and where its uniforms sit (-1 for the ones it does not
/// read, which GL ignores).
struct Shader {
  // What it is linked from
  const char* vertex = nullptr;
  const char* fragment = nullptr;
  const char* name = "";
  const char* defines = "";
  GLuint id = 0;
  /// Its compile and link under way, before `id` is set.
  Linking linking;
  std::array<GLint, kUniformCount> locations{};
  /// The frame whose lighting this program last took (lit programs get it when first used in a frame).
  int64_t litFrame = -1;
  /// The slot colours last uploaded, so a run of draws in the same colours uploads them once.
  std::array<float, 32> slotColors{};
  // Tells a cache that was never filled from colours that are all zero.
  bool slotColorsSet = false;
};

Shader Recipe(const char* vertex, const char* fragment, const char* name, const char* defines = "") {
  Shader shader;
  shader.vertex = vertex;
  shader.fragment = fragment;
  shader.name = name;
  shader.defines = defines;
  return shader;
}

GLint At(const Shader& shader, Uniform uniform) { return shader.locations[uniform]; }

// Like the other setters, this writes to the program in use, so UseProgram must come first. No
// transpose is asked for, since glm stores matrices by column as GL expects.
void SetMat4(const Shader& shader, Uniform uniform, const Mat4& m) {
  glUniformMatrix4fv(At(shader, uniform), 1, GL_FALSE, glm::value_ptr(m));
}

void SetVec3(const Shader& shader, Uniform uniform, Vec3 v) { glUniform3f(At(shader, uniform), v.x, v.y, v.z); }

void SetColor(const Shader& shader, Uniform uniform, Color c) { glUniform4f(At(shader, uniform), c.r, c.g, c.b, c.a); }

}  // namespace

// Adds the time spent inside one GL entry point to the frame's total
class GlBackend::CallTimer {
 public:
  explicit CallTimer(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
  // Adding in the destructor counts early returns and throws as well. This is time the CPU spends
  // in the calls; work the GPU does later is not in it.
  ~CallTimer() { total_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count(); }
  CallTimer(const CallTimer&) = delete;
  CallTimer& operator=(const CallTimer&) = delete;

 private:
  double& total_;
  std::chrono::steady_clock::time_point start_;
};

struct GlBackend::Programs {
  bool gles = false;
  /// Why a program could not be made, from the first one that failed.
  std::string failure;
  // The lit variants: land with or without the shadow map, and the sea, which takes no shadows
  Shader lit;
  Shader litShadowed;
  Shader sea;
  Shader seaSimple;
  /// The lit variant in use.
  Shader* lit_ = nullptr;
  Shader depth;
  Shader sky;
  Shader outline;
  Shader flat;
  Shader effect;
  Shader ui;

  std::array<Shader*, 10> All() {
    return {&lit, &litShadowed, &sea, &seaSimple, &depth, &sky, &outline, &flat, &effect, &ui};
  }

  /// Whether GL says when a link is done without waiting for it (KHR_parallel_shader_compile).
  bool askDone = false;

  /// Starts the program's compile and link if that has not begun.
  void Start(Shader& shader) const {
    if (shader.id == 0 && shader.linking.program == 0) {
      shader.linking = StartLink(gles, shader.vertex, shader.fragment, shader.defines);
    }
  }

  /// Whether the program can be had without waiting for GL.
  bool Done(Shader& shader) const {
    if (shader.id != 0 || !askDone) return true;
    Start(shader);
    constexpr GLenum kCompletionStatus = 0x91B1;  // GL_COMPLETION_STATUS_KHR
    GLint done = 0;
    glGetProgramiv(shader.linking.program, kCompletionStatus, &done);
    return done != GL_FALSE;
  }

  /// The program linked, on first use; one that cannot be is left empty and its reason kept.
  Shader& Ready(Shader& shader) {
    if (shader.id != 0 || !failure.empty()) return shader;
    Start(shader);
    try {
      shader.id = FinishLink(shader.linking, shader.name);
    } catch (const std::runtime_error& error) {
      failure = error.what();
      shader.linking = Linking{};
      return shader;
    }
    shader.linking = Linking{};
    for (size_t i = 0; i < kUniformCount; ++i) shader.locations[i] = glGetUniformLocation(shader.id, kUniformNames[i]);
    return shader;
  }
};

GlBackend::GlBackend(bool gles) : programs_(std::make_unique<Programs>()) {
  // Linked when first drawn with, so the first picture waits only for the ones it needs
  Programs& p = *programs_;
  p.gles = gles;
  p.lit = Recipe(shaders::kLitVertex, shaders::kLitFragment, "lit");
  p.litShadowed = Recipe(shaders::kLitVertex, shaders::kLitFragment, "lit", "#define SHADOWS 1\n");
  p.sea = Recipe(shaders::kLitVertex, shaders::kLitFragment, "sea", "#define WAVES 1\n");
  p.seaSimple = Recipe(shaders::kLitVertex, shaders::kLitFragment, "sea", "#define WAVES 1\n#define SIMPLE_WATER 1\n");
  p.depth = Recipe(shaders::kDepthVertex, shaders::kDepthFragment, "shadow");
  p.sky = Recipe(shaders::kSkyVertex, shaders::kSkyFragment, "sky");
  p.outline = Recipe(shaders::kOutlineVertex, shaders::kFlatFragment, "outline");
  p.flat = Recipe(shaders::kDepthVertex, shaders::kFlatFragment, "mask");
  p.effect = Recipe(shaders::kEffectVertex, shaders::kEffectFragment, "effect");
  p.ui = Recipe(shaders::kUiVertex, shaders::kUiFragment, "ui");
#ifdef __EMSCRIPTEN__
  // The browser compiles and links apart from the page: every program starts now, while the scenes
  // load, and the first picture waits for none of them; with KHR_parallel_shader_compile they build
  // side by side and the rest are taken once GL says they are done
  p.askDone = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "KHR_parallel_shader_compile");
  for (Shader* shader : p.All()) p.Start(*shader);
#endif

  glGenVertexArrays(1, &emptyVertexArray_);

  glGenVertexArrays(1, &effectArray_);
  glGenBuffers(1, &effectBuffer_);
  glBindVertexArray(effectArray_);
  glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                        reinterpret_cast<void*>(offsetof(EffectVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                        reinterpret_cast<void*>(offsetof(EffectVertex, color)));

  glGenVertexArrays(1, &uiArray_);
  glGenBuffers(1, &uiBuffer_);
  glBindVertexArray(uiArray_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);

  ImageData white;
  white.width = 1;
  white.height = 1;
  white.rgba = {255, 255, 255, 255};
  white_ = UploadTexture(white);

  // The shadow map is made when shadows are first drawn: a scene without them never pays for it
  glGenFramebuffers(1, &shadowFramebuffer_);
  SetShoreMap(ShoreMap{});
}

void GlBackend::SetShoreMap(const ShoreMap& map) {
  const CallTimer timed(glMilliseconds_);
  // Two bytes a texel: the distance from the shore, and how shallow the water is there, which the
  // water would otherwise work out with a smoothstep per pixel
  std::vector<uint8_t> texels(map.texels.size() * 2);
  for (size_t i = 0; i < map.texels.size(); ++i) {
    const float metres = ShoreMap::kNearest + static_cast<float>(map.texels[i]) / 255.0f * (ShoreMap::kFarthest - ShoreMap::kNearest);
    const float t = std::clamp(metres / 10.0f, 0.0f, 1.0f);
    const float shallow = 1.0f - t * t * (3.0f - 2.0f * t);
    texels[i * 2] = map.texels[i];
    texels[i * 2 + 1] = static_cast<uint8_t>(std::lround(shallow * shallow * 255.0f));
  }
  if (shoreTexture_ == 0) glGenTextures(1, &shoreTexture_);
  glBindTexture(GL_TEXTURE_2D, shoreTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, map.width, map.height, 0, GL_RG, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Past the map's edge is open water, as its edge texels are
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  shoreBox_ = glm::vec4(map.origin, map.texelsPerMetre / Vec2(static_cast<float>(map.width), static_cast<float>(map.height)));
}

void GlBackend::SetShadowMapSize(int size) {
  const CallTimer timed(glMilliseconds_);
  if (size == shadowSize_) return;
  shadowSize_ = size;
  if (shadowTexture_ != 0) glDeleteTextures(1, &shadowTexture_);
  shadowTexture_ = 0;
}

bool GlBackend::MakeShadowMap() {
  if (shadowTexture_ != 0) return true;
  if (shadowMapFailed_) return false;
  // The shadow map compares depths in the sampler, which both GL flavours support; linear
  // filtering makes that one lookup blend the four nearest comparisons. 16 bits resolve millimetres
  // over the sun's box and halve the bytes each lookup reads
  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer());
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  // Drawn on without shadows rather than with a broken map; said once
  Log::Error("Shadows are off: this GL cannot draw into a " + std::to_string(shadowSize_) + "x" +
             std::to_string(shadowSize_) + " depth map (framebuffer status " + std::to_string(status) + ")");
  glDeleteTextures(1, &shadowTexture_);
  shadowTexture_ = 0;
  shadowMapFailed_ = true;
  return false;
}

void GlBackend::SetSceneTarget(float renderScale, int samples) {
  const CallTimer timed(glMilliseconds_);
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // Limited before the comparison below: where the driver allows 8 samples, asking for 16 again
  // and again compares 8 with 8 and keeps the buffers.
  samples = std::clamp(samples, 0, static_cast<int>(most));
  renderScale = std::clamp(renderScale, 0.1f, 1.0f);
  if (samples == samples_ && renderScale == renderScale_) return;
  samples_ = samples;
  renderScale_ = renderScale;
  // The buffers follow at the next frame's size
  ReleaseSceneTarget();
}

void GlBackend::ReleaseSceneTarget() {
  for (uint32_t* framebuffer : {&sceneFramebuffer_, &resolveFramebuffer_}) {
    if (*framebuffer != 0) glDeleteFramebuffers(1, framebuffer);
    *framebuffer = 0;
  }
  for (uint32_t* buffer : {&sceneColor_, &sceneDepth_}) {
    if (*buffer != 0) glDeleteRenderbuffers(1, buffer);
    *buffer = 0;
  }
  if (sceneTexture_ != 0) glDeleteTextures(1, &sceneTexture_);
  sceneTexture_ = 0;
  sceneTargetWidth_ = 0;
  sceneTargetHeight_ = 0;
}

// Buffers of the scene's own size: drawn straight into a picture the last pass stretches over the
// window, or with `samples` > 0 into multisampled buffers resolved into that picture
void GlBackend::MakeSceneTarget() {
  ReleaseSceneTarget();
  sceneTargetWidth_ = sceneWidth_;
  sceneTargetHeight_ = sceneHeight_;
  glGenTextures(1, &sceneTexture_);
  glBindTexture(GL_TEXTURE_2D, sceneTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneWidth_, sceneHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  const GLint filter = sceneWidth_ == width_ && sceneHeight_ == height_ ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &sceneFramebuffer_);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, sceneWidth_, sceneHeight_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
  if (samples_ > 0) {
    glGenRenderbuffers(1, &sceneColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, sceneWidth_, sceneHeight_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  } else {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture_, 0);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // The samples are resolved into the picture at the scene's size: a multisampled blit may not scale
  if (status == GL_FRAMEBUFFER_COMPLETE && samples_ > 0) {
    glGenFramebuffers(1, &resolveFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture_, 0);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("the scene's framebuffer is incomplete");
}

GlBackend::~GlBackend() {
  for (const Shader* shader : programs_->All()) {
    if (shader->id != 0) glDeleteProgram(shader->id);
    // One started and never drawn with
    if (shader->linking.program != 0) {
      glDeleteShader(shader->linking.vertex);
      glDeleteShader(shader->linking.fragment);
      glDeleteProgram(shader->linking.program);
    }
  }
  DeleteTexture(white_);
  if (shoreTexture_ != 0) glDeleteTextures(1, &shoreTexture_);
  ReleaseSceneTarget();
  glDeleteTextures(1, &shadowTexture_);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteBuffers(1, &effectBuffer_);
  glDeleteBuffers(1, &uiBuffer_);
  const GLuint arrays[] = {emptyVertexArray_, effectArray_, uiArray_};
  glDeleteVertexArrays(3, arrays);
}

bool GlBackend::LinkNextProgram() {
  if (!programs_->failure.empty()) return false;
  bool left = false;
  for (Shader* shader : programs_->All()) {
    if (shader->id != 0) continue;
    left = true;
    // One still building is taken on a later frame rather than waited for
    if (!programs_->Done(*shader)) continue;
    const CallTimer timed(glMilliseconds_);
    programs_->Ready(*shader);
    return true;
  }
  return left;
}

const std::string& GlBackend::ProgramFailure() const { return programs_->failure; }

#ifdef __EMSCRIPTEN__
// The page's GL_RENDERER is only "WebKit WebGL"; the rasteriser behind it is told by an extension
EM_JS(char*, UnmaskedRenderer, (), {
  const gl = GL.currentContext && GL.currentContext.GLctx;
  const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
  const text = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
#endif

bool GlBackend::SoftwareRasterizer() {
#ifdef __EMSCRIPTEN__
  char* raw = UnmaskedRenderer();
  const std::string renderer = raw != nullptr ? raw : "";
  std::free(raw);
#else
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = text != nullptr ? text : "";
#endif
  for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "swiftshader", "Software"}) {
    if (renderer.find(name) != std::string::npos) return true;
  }
  return false;
}

std::string GlBackend::Describe() {
  // GL returns null without a usable context, and building a string from null is undefined, hence
  // the question marks.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

GpuMesh GlBackend::UploadMesh(const std::vector<LitVertex>& vertices, const std::vector<uint32_t>& indices) {
  const CallTimer timed(glMilliseconds_);
  GpuMesh mesh;
  glGenVertexArrays(1, &mesh.vertexArray);
  glGenBuffers(1, &mesh.vertexBuffer);
  glGenBuffers(1, &mesh.indexBuffer);
  glBindVertexArray(mesh.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LitVertex)), vertices.data(),
               GL_STATIC_DRAW);
  // The index buffer's binding is part of the vertex array, so it is made while the array is
  // bound. Unbinding the array at the end keeps later index buffers out of this mesh.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  // The attribute numbers 0 to 3 are the same for all meshes, so any mesh can be drawn by the lit,
  // shadow, mask and outline programs without another setup.
  const GLsizei stride = sizeof(LitVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, slot)));
  glBindVertexArray(0);
  // An empty mesh keeps a count of 0, which the mesh draws test for and skip.
  mesh.indexCount = static_cast<int32_t>(indices.size());
  return mesh;
}

void GlBackend::DeleteMesh(GpuMesh& mesh) {
  const CallTimer timed(glMilliseconds_);
  if (mesh.vertexArray != 0) glDeleteVertexArrays(1, &mesh.vertexArray);
  if (mesh.vertexBuffer != 0) glDeleteBuffers(1, &mesh.vertexBuffer);
  if (mesh.indexBuffer != 0) glDeleteBuffers(1, &mesh.indexBuffer);
  // Cleared names make a second delete do nothing and turn later draws of this mesh into early
  // returns.
  mesh = GpuMesh{};
}

GpuTexture GlBackend::UploadTexture(const ImageData& image) {
  const CallTimer timed(glMilliseconds_);
  GpuTexture texture;
  // A picture without a size, or with fewer bytes than its size needs, gives a texture with id 0;
  // GL would otherwise read past the data. A 2 by 2 picture needs 16 bytes. The casts widen before
  // multiplying, so large sizes do not overflow an int.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    return texture;
  }
  glGenTextures(1, &texture.id);
  glBindTexture(GL_TEXTURE_2D, texture.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  // No mipmaps are made, so the default filter, which expects them, would leave the texture
  // incomplete and without its picture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  texture.width = image.width;
  texture.height = image.height;
  return texture;
}

void GlBackend::DeleteTexture(GpuTexture& texture) {
  const CallTimer timed(glMilliseconds_);
  if (texture.id != 0) glDeleteTextures(1, &texture.id);
  texture = GpuTexture{};
}

// Spares GL a repeated bind. A direct glUseProgram elsewhere during the frame would make the cache
// wrong, and uniforms would then land in another program.
void GlBackend::UseProgram(uint32_t program) {
  if (currentProgram_ == program) return;
  glUseProgram(program);
  currentProgram_ = program;
}

void GlBackend::BeginFrame(int width, int height, Color clear) {
  // Reset before the timer starts, so that this call's own time counts towards the new frame.
  glMilliseconds_ = 0.0;
  const CallTimer timed(glMilliseconds_);
  // A window of no size is treated as one pixel, which keeps the buffers valid and the divisions
  // by width and height defined.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // A window of 1280 by 720 at a scale of 0.5 gives a scene of 640 by 360; rounding to nothing is
  // raised to one pixel.
  sceneWidth_ = std::max(static_cast<int>(std::lround(static_cast<float>(width_) * renderScale_)), 1);
  sceneHeight_ = std::max(static_cast<int>(std::lround(static_cast<float>(height_) * renderScale_)), 1);
  drawCalls_ = 0;
  // The new number makes each lit program's `litFrame` stale, so each takes the new light at its
  // first use.
  ++frame_;
  // Other code may have bound a program between frames, so the cache and GL both start again from
  // none.
  currentProgram_ = 0;
  glUseProgram(0);
  // Without samples and at full scale the scene goes straight to the window. Comparing sizes is
  // enough to find stale buffers, because SetSceneTarget has already released them when the sample
  // count changed.
  const bool offscreen = samples_ > 0 || sceneWidth_ != width_ || sceneHeight_ != height_;
  if (offscreen && (sceneTargetWidth_ != sceneWidth_ || sceneTargetHeight_ != sceneHeight_)) MakeSceneTarget();
  if (!offscreen && sceneFramebuffer_ != 0) ReleaseSceneTarget();
  glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer());
  glViewport(0, 0, sceneWidth_, sceneHeight_);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Clearing obeys the write masks, and the UI pass ends with depth writes off; without this the
  // last frame's depths would stay.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// 0 is the window's own framebuffer, so callers need not ask whether the scene is offscreen.
uint32_t GlBackend::SceneFramebuffer() const { return sceneFramebuffer_; }

void GlBackend::EndScene() {
  const CallTimer timed(glMilliseconds_);
  if (sceneFramebuffer_ == 0) return;
  glDisable(GL_SCISSOR_TEST);
  if (samples_ > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, sceneWidth_, sceneHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // The scene's picture is the window's first quad, drawn with the interface's program, rather than a
  // stretching blit of its own: a software GL blits through a slow path, and a phone's GPU writes every
  // window pixel once either way. It covers the whole window, so the window is never cleared
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  const Shader& program = programs_->Ready(programs_->ui);
  UseProgram(program.id);
  glUniform2f(At(program, kScreen), static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(At(program, kTexture), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiArray_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  const GpuTexture picture{sceneTexture_, sceneWidth_, sceneHeight_};
  // The picture's rows run from the bottom, as the window's do; the stretch is no draw of the scene's
  const int drawn = drawCalls_;
  DrawQuad(picture, Vec2(0.0f), Vec2(static_cast<float>(width_), static_cast<float>(height_)), Vec2(0.0f, 1.0f),
           Vec2(1.0f, 0.0f), Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
  drawCalls_ = drawn;
  glDepthMask(GL_TRUE);
}

bool GlBackend::BeginShadowPass(const Mat4& sunViewProjection) {
  const CallTimer timed(glMilliseconds_);
  if (!MakeShadowMap()) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Pushing depths back a little keeps lit faces from shadowing themselves
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  // Only the faces turned to the sun: on closed shapes the nearest depth is the same, and about half
  // the faces are never filled in
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  UseProgram(programs_->Ready(programs_->depth).id);
  SetMat4(programs_->depth, kViewProjection, sunViewProjection);
  return true;
}

// Belongs between BeginShadowPass and EndShadowPass: it relies on the program, target and depth
// state set there.
void GlBackend::DrawShadowCaster(const GpuMesh& mesh, const Mat4& model) {
  const CallTimer timed(glMilliseconds_);
  if (mesh.indexCount == 0) return;
  SetMat4(programs_->depth, kModel, model);
  glBindVertexArray(mesh.vertexArray);
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
}

void GlBackend::EndShadowPass() {
  const CallTimer timed(glMilliseconds_);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer());
  glViewport(0, 0, sceneWidth_, sceneHeight_);
}

void GlBackend::DrawSky(const Mat4& inverseViewProjection, Vec3 top, Vec3 horizon) {
  const CallTimer timed(glMilliseconds_);
  const Shader& program = programs_->Ready(programs_->sky);
  UseProgram(program.id);
  SetMat4(program, kInverseViewProjection, inverseViewProjection);
  SetVec3(program, kSkyTop, top);
  SetVec3(program, kSkyHorizon, horizon);
  // At the far plane behind the scenery: only the pixels nothing else covered pass the depth test
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glDepthMask(GL_TRUE);
}

void GlBackend::BeginLitPass(const SceneLighting& lighting, bool shadows) {
  const CallTimer timed(glMilliseconds_);
  lighting_ = lighting;
  shadowsOn_ = shadows;
  viewProjection_ = lighting.viewProjection;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shoreTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
}

void GlBackend::UseLitProgram(bool wave) {
  Programs& p = *programs_;
  // The water never looks the shadow map up: under software GL its lookups cost a tenth of the frame,
  // and on open water a shadow shows only at the foot of a rock standing in the surf
  Shader& sea = lighting_.simpleWater ? p.seaSimple : p.sea;
  Shader& program = p.Ready(wave ? sea : (shadowsOn_ ? p.litShadowed : p.lit));
  UseProgram(program.id);
  p.lit_ = &program;
  // Each variant takes the frame's light once, when it is first used in the frame
  if (program.litFrame == frame_) return;
  program.litFrame = frame_;
  const SceneLighting& lighting = lighting_;
  SetMat4(program, kViewProjection, lighting.viewProjection);
  SetMat4(program, kShadowMatrix, lighting.shadowMatrix);
  SetVec3(program, kCamera, lighting.cameraPosition);
  SetVec3(program, kSunDirection, glm::normalize(lighting.sunDirection));
  SetVec3(program, kSunColor, lighting.sunColor);
  SetVec3(program, kAmbient, lighting.ambientColor);
  SetVec3(program, kFogColor, lighting.fogColor);
  glUniform2f(At(program, kFogRange), lighting.fogStart, lighting.fogEnd);
  glUniform1f(At(program, kTime), lighting.time);
  glUniform2f(At(program, kWaveFade), lighting.waveFadeStart, lighting.waveFadeEnd);
  glUniform1i(At(program, kShadowMap), 0);
  if (wave) {
    glUniform1i(At(program, kShoreMap), 1);
    glUniform4f(At(program, kShoreBox), shoreBox_.x, shoreBox_.y, shoreBox_.z, shoreBox_.w);
    glUniform2f(At(program, kShoreRange), ShoreMap::kNearest, ShoreMap::kFarthest - ShoreMap::kNearest);
  }
}

void GlBackend::DrawLit(const GpuMesh& mesh, const Mat4& model, const std::vector<Color>& slotColors, bool wave) {
  const CallTimer timed(glMilliseconds_);
  if (mesh.indexCount == 0) return;
  UseLitProgram(wave);
  Shader& program = *programs_->lit_;
  SetMat4(program, kModel, model);
  // The sea is drawn without a normal matrix, which spares it the inverse.
  if (!wave) {
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale: where x
    // is stretched by 2, the normal's x is halved.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(At(program, kNormalMatrix), 1, GL_FALSE, glm::value_ptr(normalMatrix));
  }
  // Baked batch colours need no slots; a run of draws in the same colours uploads them once
  if (!slotColors.empty()) {
    std::array<float, 32> colors{};
    const size_t count = std::min<size_t>(slotColors.size(), 8);
    for (size_t i = 0; i < 8; ++i) {
      // Slots past the last colour repeat it: with 3 colours, slots 3 to 7 take the third. Colours
      // beyond the eighth are ignored.
      const Color c = slotColors[std::min(i, count - 1)];
      colors[i * 4 + 0] = c.r;
      colors[i * 4 + 1] = c.g;
      colors[i * 4 + 2] = c.b;
      colors[i * 4 + 3] = c.a;
    }
    // GL keeps uniform values per program, so the cache sits in the program too and stays valid
    // across frames and switches of variant.
    if (!program.slotColorsSet || colors != program.slotColors) {
      glUniform4fv(At(program, kSlotColors), 8, colors.data());
      program.slotColors = colors;
      program.slotColorsSet = true;
    }
  }
  glBindVertexArray(mesh.vertexArray);
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
}

void GlBackend::DrawOutlineMask(const GpuMesh& mesh, const Mat4& model) {
  const CallTimer timed(glMilliseconds_);
  if (mesh.indexCount == 0) return;
  const Shader& program = programs_->Ready(programs_->flat);
  UseProgram(program.id);
  SetMat4(program, kViewProjection, viewProjection_);
  SetMat4(program, kModel, model);
  // The whole silhouette is marked, also where scenery hides it, so the line never cuts into the object
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glDisable(GL_DEPTH_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(mesh.vertexArray);
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
}

void GlBackend::DrawOutlineShell(const GpuMesh& mesh, const Mat4& model, Vec3 centre, Color color, float widthPixels) {
  const CallTimer timed(glMilliseconds_);
  if (mesh.indexCount == 0) return;
  const Shader& program = programs_->Ready(programs_->outline);
  UseProgram(program.id);
  SetMat4(program, kViewProjection, viewProjection_);
  SetMat4(program, kModel, model);
  SetVec3(program, kCentre, centre);
  glUniform2f(At(program, kPixelScale), 2.0f / static_cast<float>(sceneWidth_), 2.0f / static_cast<float>(sceneHeight_));
  // The width is in window pixels; the scene may be drawn at a smaller scale
  glUniform1f(At(program, kWidth), widthPixels * static_cast<float>(sceneWidth_) / static_cast<float>(width_));
  SetColor(program, kColor, color);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glDepthMask(GL_FALSE);
  glBindVertexArray(mesh.vertexArray);
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  glDepthMask(GL_TRUE);
  glDisable(GL_STENCIL_TEST);
}

void GlBackend::ClearOutlineMask() {
  const CallTimer timed(glMilliseconds_);
  // Wipes the whole target's stencil; BeginFrame left all stencil bits writable, which this clear
  // depends on.
  glClear(GL_STENCIL_BUFFER_BIT);
}

void GlBackend::DrawEffects(const std::vector<EffectVertex>& triangles) {
  const CallTimer timed(glMilliseconds_);
  if (triangles.empty()) return;
  UploadEffectVertices(triangles);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
  ++drawCalls_;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlBackend::DrawLines(const std::vector<EffectVertex>& lines) {
  const CallTimer timed(glMilliseconds_);
  if (lines.empty()) return;
  UploadEffectVertices(lines);
  // Debug lines show through whatever stands in front of them
  glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size()));
  ++drawCalls_;
  glEnable(GL_DEPTH_TEST);
}

void GlBackend::UploadEffectVertices(const std::vector<EffectVertex>& vertices) {
  const Shader& program = programs_->Ready(programs_->effect);
  UseProgram(program.id);
  SetMat4(program, kViewProjection, viewProjection_);
  glBindVertexArray(effectArray_);
  glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
  const size_t bytes = vertices.size() * sizeof(EffectVertex);
  // The buffer only grows, so a steady effect count re-uploads without reallocating
  if (bytes > effectCapacity_) {
    effectCapacity_ = std::max(bytes, effectCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
}

void GlBackend::BeginUiPass() {
  const CallTimer timed(glMilliseconds_);
  const Shader& program = programs_->Ready(programs_->ui);
  UseProgram(program.id);
  glUniform2f(At(program, kScreen), static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(At(program, kTexture), 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(uiArray_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
}

void GlBackend::DrawUiQuad(const GpuTexture& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color tint) {
  DrawUiQuad(texture, min, max, uvMin, uvMax, tint, 0.0f);
}

void GlBackend::DrawUiQuad(const GpuTexture& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color tint,
                           float degrees) {
  const CallTimer timed(glMilliseconds_);
  DrawQuad(texture, min, max, uvMin, uvMax, tint, degrees);
}

void GlBackend::DrawQuad(const GpuTexture& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color tint,
                         float degrees) {
  const Shader& program = programs_->Ready(programs_->ui);
  UseProgram(program.id);
  Vec2 corners[4] = {min, Vec2(max.x, min.y), Vec2(min.x, max.y), max};
  if (degrees != 0.0f) {
    const Vec2 middle = (min + max) * 0.5f;
    const float c = std::cos(glm::radians(degrees));
    const float s = std::sin(glm::radians(degrees));
    for (Vec2& corner : corners) {
      const Vec2 d = corner - middle;
      corner = middle + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
  }
  // Pictures are stored rows from the top, the screen counts from the bottom
  const float quad[16] = {corners[0].x, corners[0].y, uvMin.x, uvMax.y, corners[1].x, corners[1].y, uvMax.x, uvMax.y,
                          corners[2].x, corners[2].y, uvMin.x, uvMin.y, corners[3].x, corners[3].y, uvMax.x, uvMin.y};
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(quad), quad);
  glBindTexture(GL_TEXTURE_2D, texture.id != 0 ? texture.id : white_.id);
  SetColor(program, kColor, tint);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++drawCalls_;
}

// Blocks until the GPU has carried out all the work given to it so far, unlike the frame's timers,
// which do not wait.
void GlBackend::Finish() const { glFinish(); }

// Returns the window's picture at the size of the last BeginFrame.
ImageData GlBackend::ReadPixels() const {
  ImageData image;
  image.width = width_;
  image.height = height_;
  image.rgba.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  // A second buffer, because the rows are copied in reverse order and would overwrite each other
  // in place.
  std::vector<uint8_t> rows(image.rgba.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The window is read and not the scene's target, so an offscreen scene shows up only after
  // EndScene.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom row first; pictures go from the top
  const size_t stride = static_cast<size_t>(width_) * 4;
  // With a height of 3, row 0 comes from GL's row 2, row 1 from row 1 and row 2 from row 0.
  for (int y = 0; y < height_; ++y) {
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height_ - 1 - y) * stride), stride,
                image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride));
  }
  // A screenshot is opaque whatever the UI's blending left in the alpha channel
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

}  // namespace dw
