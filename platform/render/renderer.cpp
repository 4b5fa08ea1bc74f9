#include "platform/render/renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/input_file.h"
#include "platform/log/debug_log.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/font.h"
#include "platform/render/gl.h"
#include "platform/render/gl_program.h"
#include "platform/render/image_file.h"
#include "platform/render/mesh_data.h"
#include "platform/ui/button.h"
#include "platform/ui/mirror_frame.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"

namespace md {

namespace {

// ---- shaders ---------------------------------------------------------------------------

constexpr const char* kMeshVS = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iSize;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vLight;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 world = m * vec4(aPos * iSize.xyz, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(m) * (aNormal / iSize.xyz);
  vColor = iColor;
  vLight = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kMeshFS = R"(in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vLight;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
float lit(float diffuse) {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  // Surfaces the light grazes need more bias to stay clear of their own shadow.
  p.z -= 0.0003 + 0.0015 * (1.0 - diffuse);
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float s = 0.0;
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2( 0.5, -0.5) * texel, p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.5,  0.5) * texel, p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2( 0.5,  0.5) * texel, p.z));
  return s * 0.25;
}
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  float shadow = (uShadows == 1 && diffuse > 0.0) ? lit(diffuse) : 1.0;
  // A little light from the sky above keeps faces turned from the sun readable.
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vec3 c = vColor.rgb * (ambient + uLightColor * diffuse * shadow);
  float fog = smoothstep(uFog.x, uFog.y, length(vWorld - uCameraPos));
  fragColor = vec4(mix(c, uFogColor, fog), 1.0);
}
)";

constexpr const char* kDepthVS = R"(layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iSize;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos * iSize.xyz, 1.0);
}
)";

constexpr const char* kDepthFS = R"(void main() {}
)";

constexpr const char* kSkyVS = R"(uniform mat4 uInvViewProj;
out vec3 vNear;
out vec3 vFar;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vec4 n = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 f = uInvViewProj * vec4(p, 1.0, 1.0);
  vNear = n.xyz / n.w;
  vFar = f.xyz / f.w;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";

constexpr const char* kSkyFS = R"(in vec3 vNear;
in vec3 vFar;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  float y = normalize(vFar - vNear).y;
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.55)) : mix(uHorizon, uGround, pow(-y, 0.4));
  fragColor = vec4(c, 1.0);
}
)";

constexpr const char* kUiVS = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFS = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// ---- GPU data --------------------------------------------------------------------------

struct GpuInstance {
  float transform[16];
  float size[4];
  float color[4];
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  float radius = 0.87f;  // of the unit mesh, from its centre
};

struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

struct UiDraw {
  GLuint texture;
  bool coverage;
  GLint first;
  GLsizei count;
};

struct FrameTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
};

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Planes of a view-projection's frustum, each (normal, distance) with the inside positive.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
  const glm::mat4 t = glm::transpose(m);
  std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (glm::vec4& plane : p) plane /= glm::length(glm::vec3(plane));
  return p;
}

bool sphereVisible(const std::array<glm::vec4, 6>& planes, const Vec3& c, float r) {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

}  // namespace

struct Renderer::Impl {
  gl::Program mesh, depth, sky, ui;
  std::map<std::string, GpuMesh> meshes;
  std::set<std::string> failedModels;
  GLuint instanceBuffer = 0;
  GLuint emptyVao = 0;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint white = 0;
  GLuint shadowFbo = 0, shadowMap = 0;
  int shadowSize = 0;
  FrameTarget mirror;
  std::unique_ptr<Font> regular, bold;
  struct AtlasTexture {
    GLuint texture = 0;
    uint64_t generation = 0;
  };
  std::map<std::pair<bool, int>, AtlasTexture> atlasTextures;
  std::map<std::string, GLuint> images;  // 0: could not be read (said once)
  std::string dataDir;
  DrawList draws;
  std::vector<GpuInstance> gpu;
  std::vector<UiVertex> uiVerts;
  std::vector<UiDraw> uiDraws;
  double shakeUntil = -1;
  double shakeLength = 0;
  float shakeSeconds = 0;  // asked for, applied at the next frame (the clock is the world's)

  GpuMesh upload(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint a = 2; a <= 7; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    float r = 0;
    for (const MeshVertex& v : data.vertices) r = std::max(r, glm::length(v.position));
    m.radius = r;
    return m;
  }

  // The mesh of a batch; a model that cannot be read is said once and drawn as a box.
  const GpuMesh& meshFor(const std::string& name, DebugLog& log) {
    if (auto it = meshes.find(name); it != meshes.end()) return it->second;
    if (failedModels.count(name)) return meshes.at("box");
    try {
      const std::string path = dataDir + "/" + name;
      // Read only where its own folder is (models/, which may itself be a link), never
      // through a link of the file's own leading elsewhere.
      if (!liesInside(std::filesystem::path(path).parent_path(), path))
        throw std::runtime_error(path + ": not a file inside its folder of the data folder");
      return meshes.emplace(name, upload(loadObjMesh(path))).first->second;
    } catch (const std::exception& e) {
      failedModels.insert(name);
      log.error(std::string("MeshRenderer: ") + e.what() + "; drawn as a box");
      return meshes.at("box");
    }
  }

  GLuint imageFor(const std::string& name, DebugLog& log) {
    if (auto it = images.find(name); it != images.end()) return it->second;
    const std::string path = dataDir + "/images/" + name;
    ImagePixels image;
    GLuint tex = 0;
    try {
      if (!liesInside(dataDir + "/images", path)) throw std::runtime_error(path + ": not a file inside the data folder's images/");
      image = loadImageFile(path);
    } catch (const std::exception& e) {
      std::string why = e.what();
      if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
      log.error("Panel: image " + path + " cannot be read: " + why);
    }
    if (!image.rgba.empty()) {
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    images[name] = tex;
    return tex;
  }

  GLuint atlasTexture(bool isBold, const GlyphAtlas& atlas) {
    AtlasTexture& t = atlasTextures[{isBold, atlas.pixelSize}];
    if (t.texture && t.generation == atlas.generation) return t.texture;
    if (!t.texture) glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Letters are drawn at their baked size on whole pixels: nearest keeps them sharp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.generation = atlas.generation;
    return t.texture;
  }

  void ensureTarget(FrameTarget& t, int w, int h) {
    if (t.fbo && t.width == w && t.height == h) return;
    if (!t.fbo) {
      glGenFramebuffers(1, &t.fbo);
      glGenTextures(1, &t.color);
      glGenRenderbuffers(1, &t.depth);
    }
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    t.width = w;
    t.height = h;
  }
};

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>()) {
  Impl& r = *impl_;
  r.dataDir = options.dataDir;
  r.regular = std::make_unique<Font>(options.fontDir + "/DejaVuSans.ttf");
  r.bold = std::make_unique<Font>(options.fontDir + "/DejaVuSans-Bold.ttf");
  r.mesh = gl::Program("mesh", kMeshVS, kMeshFS);
  r.depth = gl::Program("shadow", kDepthVS, kDepthFS);
  r.sky = gl::Program("sky", kSkyVS, kSkyFS);
  r.ui = gl::Program("ui", kUiVS, kUiFS);

  glGenBuffers(1, &r.instanceBuffer);
  for (const char* shape : {"box", "sphere", "cylinder", "capsule", "plane"}) r.meshes[shape] = r.upload(primitiveMesh(shape));
  glGenVertexArrays(1, &r.emptyVao);

  glGenVertexArrays(1, &r.uiVao);
  glGenBuffers(1, &r.uiVbo);
  glBindVertexArray(r.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, r.uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  const uint32_t whitePixel = 0xffffffffu;
  glGenTextures(1, &r.white);
  glBindTexture(GL_TEXTURE_2D, r.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  r.shadowSize = options.shadowMapSize;
  if (r.shadowSize > 0) {
    glGenTextures(1, &r.shadowMap);
    glBindTexture(GL_TEXTURE_2D, r.shadowMap);
    // Unsigned ints and glDrawBuffers: the forms WebGL 2 takes as well.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, r.shadowSize, r.shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &r.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r.shadowMap, 0);
    const GLenum noColor = GL_NONE;
    glDrawBuffers(1, &noColor);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glDeleteFramebuffers(1, &r.shadowFbo);
      r.shadowFbo = 0;  // drawn without shadows
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  if (GLenum e = glGetError(); e != GL_NO_ERROR)
    throw std::runtime_error("OpenGL error " + std::to_string(e) + " while setting up the renderer");
}

Renderer::~Renderer() {
  Impl& r = *impl_;
  for (auto& [name, m] : r.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [key, t] : r.atlasTextures) glDeleteTextures(1, &t.texture);
  for (auto& [name, t] : r.images)
    if (t) glDeleteTextures(1, &t);
  if (r.mirror.fbo) {
    glDeleteFramebuffers(1, &r.mirror.fbo);
    glDeleteTextures(1, &r.mirror.color);
    glDeleteRenderbuffers(1, &r.mirror.depth);
  }
  if (r.shadowFbo) glDeleteFramebuffers(1, &r.shadowFbo);
  if (r.shadowMap) glDeleteTextures(1, &r.shadowMap);
  glDeleteTextures(1, &r.white);
  glDeleteBuffers(1, &r.instanceBuffer);
  glDeleteBuffers(1, &r.uiVbo);
  glDeleteVertexArrays(1, &r.uiVao);
  glDeleteVertexArrays(1, &r.emptyVao);
}

void Renderer::setSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

void Renderer::shake(float seconds) { impl_->shakeSeconds = std::max(impl_->shakeSeconds, seconds); }

namespace {

struct ViewSetup {
  glm::mat4 view{1}, projection{1};
  Vec3 position{0, 0, 0};
  Vec3 forward{0, 0, 1};
};

// Fills `gpu` with the instances that pass `keep`, batch after batch; returns where each batch starts.
template <class Keep>
std::vector<std::pair<std::size_t, std::size_t>> packInstances(const DrawList& draws, std::vector<GpuInstance>& gpu,
                                                                Keep keep) {
  gpu.clear();
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (const DrawBatch& b : draws.batches()) {
    const std::size_t first = gpu.size();
    for (const DrawInstance& inst : b.instances) {
      if (!keep(b, inst)) continue;
      GpuInstance g;
      std::copy_n(glm::value_ptr(inst.transform), 16, g.transform);
      g.size[0] = inst.size.x;
      g.size[1] = inst.size.y;
      g.size[2] = inst.size.z;
      g.size[3] = 1;
      g.color[0] = inst.color.r;
      g.color[1] = inst.color.g;
      g.color[2] = inst.color.b;
      g.color[3] = inst.color.a;
      gpu.push_back(g);
    }
    ranges.emplace_back(first, gpu.size() - first);
  }
  return ranges;
}

}  // namespace

void Renderer::snapshot(World& world, float interpolation) {
  Impl& r = *impl_;
  const auto started = std::chrono::steady_clock::now();
  stats_ = RenderStats();
  DebugLog* log = world.services().log;
  DebugLog quiet;
  DebugLog& errors = log ? *log : quiet;

  r.draws.gather(world, interpolation);
  layout_.compute(world, {static_cast<float>(width_), static_cast<float>(height_)});

  const double now = world.time().unscaledTime;
  if (r.shakeSeconds > 0) {
    r.shakeUntil = now + r.shakeSeconds;
    r.shakeLength = r.shakeSeconds;
    r.shakeSeconds = 0;
  }

  // Cameras: the player's views in drawing order, and the rear view when its frame is shown.
  const std::vector<Camera*> views = Camera::views(world);
  const Camera* rear = Camera::rearView(world);
  const UiElement* mirrorFrame = nullptr;
  for (const UiElement& e : layout_.elements())
    if (e.object->get<MirrorFrame>()) {
      mirrorFrame = &e;
      break;
    }

  auto setupFor = [&](const Camera& cam, float aspect, bool shaken) {
    ViewSetup v;
    const DrawnPose pose = viewPose(cam, interpolation, r.draws.poses());
    v.position = pose.position;
    v.forward = pose.rotation * kForward;
    if (shaken && now < r.shakeUntil) {
      // A few centimetres of jolt that dies away.
      const float left = static_cast<float>((r.shakeUntil - now) / r.shakeLength);
      const float t = static_cast<float>(now) * 60.0f;
      v.position += (pose.rotation * Vec3(std::sin(t * 1.7f), std::sin(t * 2.3f + 1.0f), 0)) * (0.08f * left);
    }
    v.view = Camera::viewAt(v.position, pose.rotation);
    v.projection = cam.projection(aspect);
    return v;
  };

  // Shadows: one map around where the player looks.
  const Sunlight& sun = r.draws.light();
  const Vec3 lightDir = r.draws.lightDirection();
  glm::mat4 lightViewProj(1);
  bool shadows = sun.shadows && r.shadowFbo && !views.empty();
  const double gatherDone = msSince(started);
  auto drawStart = std::chrono::steady_clock::now();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);

  // Draws every batch's instances packed in r.gpu with the program in use.
  auto drawBatches = [&](const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
    glBindBuffer(GL_ARRAY_BUFFER, r.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.gpu.size() * sizeof(GpuInstance)), r.gpu.data(),
                 GL_STREAM_DRAW);
    const auto& batches = r.draws.batches();
    for (std::size_t i = 0; i < batches.size(); ++i) {
      const auto [first, count] = ranges[i];
      if (count == 0) continue;
      const GpuMesh& m = r.meshFor(batches[i].mesh, errors);
      glBindVertexArray(m.vao);
      glBindBuffer(GL_ARRAY_BUFFER, r.instanceBuffer);
      const auto base = static_cast<uintptr_t>(first * sizeof(GpuInstance));
      for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                              reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
      glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                            reinterpret_cast<void*>(base + offsetof(GpuInstance, size)));
      glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                            reinterpret_cast<void*>(base + offsetof(GpuInstance, color)));
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
      ++stats_.drawCalls;
      stats_.instances += static_cast<int>(count);
      stats_.triangles += m.indexCount / 3 * static_cast<int>(count);
    }
    glBindVertexArray(0);
  };

  // Model bounds: a model reaches as far as its own vertices, times its size.
  auto radiusOf = [&](const DrawBatch& b, const DrawInstance& inst) {
    auto it = r.meshes.find(b.mesh);
    const float unit = it != r.meshes.end() ? it->second.radius : 0.87f;
    return unit * std::max({inst.size.x, inst.size.y, inst.size.z});
  };

  if (shadows) {
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    const ViewSetup main = setupFor(*views.back(), aspect, false);
    constexpr float kReach = 45;  // metres around the focus that get shadows
    Vec3 focus = main.position + main.forward * (kReach * 0.6f);
    const Vec3 up = std::abs(lightDir.y) > 0.95f ? kForward : kUp;
    glm::mat4 lightView = glm::lookAt(focus - lightDir * 150.0f, focus, up);
    // Whole texels: a moving camera does not make shadow edges crawl.
    const float texel = 2 * kReach / static_cast<float>(r.shadowSize);
    glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
    lightView = glm::translate(glm::mat4(1), Vec3(std::round(origin.x / texel) * texel - origin.x,
                                                  std::round(origin.y / texel) * texel - origin.y, 0)) *
                lightView;
    lightViewProj = glm::ortho(-kReach, kReach, -kReach, kReach, 60.0f, 240.0f) * lightView;
    const auto planes = frustumPlanes(lightViewProj);
    const auto ranges = packInstances(r.draws, r.gpu, [&](const DrawBatch& b, const DrawInstance& inst) {
      return inst.castShadows && sphereVisible(planes, inst.center, radiusOf(b, inst));
    });
    glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
    glViewport(0, 0, r.shadowSize, r.shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Only the faces turned from the sun go into the map: lit faces do not shadow themselves.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    r.depth.use();
    r.depth.set("uLightViewProj", lightViewProj);
    drawBatches(ranges);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  const SkyLook& sky = r.draws.sky();
  auto drawView = [&](const ViewSetup& v, int x, int y, int w, int h) {
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    const glm::mat4 viewProj = v.projection * v.view;
    // Sky first, behind everything.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    r.sky.use();
    r.sky.set("uInvViewProj", glm::inverse(viewProj));
    r.sky.set("uTop", rgb(sky.top));
    r.sky.set("uHorizon", rgb(sky.horizon));
    r.sky.set("uGround", rgb(sky.ground));
    glBindVertexArray(r.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);

    const auto planes = frustumPlanes(viewProj);
    const auto ranges = packInstances(r.draws, r.gpu, [&](const DrawBatch& b, const DrawInstance& inst) {
      return sphereVisible(planes, inst.center, radiusOf(b, inst));
    });
    // The view mirrors z (camera.cpp), so outward faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    r.mesh.use();
    r.mesh.set("uViewProj", viewProj);
    r.mesh.set("uLightViewProj", lightViewProj);
    r.mesh.set("uLightDir", lightDir);
    r.mesh.set("uLightColor", rgb(sun.color) * sun.intensity);
    r.mesh.set("uAmbient", rgb(sun.ambient));
    r.mesh.set("uCameraPos", v.position);
    r.mesh.set("uFogColor", rgb(sky.horizon));
    r.mesh.set("uFog", Vec2(sky.fogStart, sky.fogEnd));
    r.mesh.set("uShadows", shadows ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadows ? r.shadowMap : 0);
    r.mesh.set("uShadowMap", 0);
    drawBatches(ranges);
    glDisable(GL_SCISSOR_TEST);
  };

  // The rear view first, into its own picture, so the UI can place it in the mirror frame.
  bool mirrorDrawn = false;
  if (rear && mirrorFrame && mirrorFrame->rect.w >= 1 && mirrorFrame->rect.h >= 1) {
    const int w = static_cast<int>(std::lround(mirrorFrame->rect.w)), h = static_cast<int>(std::lround(mirrorFrame->rect.h));
    r.ensureTarget(r.mirror, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, r.mirror.fbo);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawView(setupFor(*rear, static_cast<float>(w) / static_cast<float>(h), false), 0, 0, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mirrorDrawn = true;
  }

  glViewport(0, 0, width_, height_);
  // Without a camera (menus) the UI stands on a plain backdrop.
  glClearColor(0.07f, 0.09f, 0.12f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const Camera* cam : views) {
    const int x = static_cast<int>(std::lround(cam->viewport.x * static_cast<float>(width_)));
    const int w = std::max(1, static_cast<int>(std::lround(cam->viewport.width * static_cast<float>(width_))));
    const int h = std::max(1, static_cast<int>(std::lround(cam->viewport.height * static_cast<float>(height_))));
    // Viewports are given from the top; GL counts from the bottom.
    const int y = height_ - static_cast<int>(std::lround(cam->viewport.y * static_cast<float>(height_))) - h;
    drawView(setupFor(*cam, static_cast<float>(w) / static_cast<float>(h), cam == views.back()), x, y, w, h);
  }

  // ---- UI --------------------------------------------------------------------------------
  r.uiVerts.clear();
  r.uiDraws.clear();
  auto quad = [&](const ScreenRect& q, float u0, float v0, float u1, float v1, const Color& c, GLuint tex, bool coverage) {
    if (c.a <= 0) return;
    if (r.uiDraws.empty() || r.uiDraws.back().texture != tex || r.uiDraws.back().coverage != coverage)
      r.uiDraws.push_back({tex, coverage, static_cast<GLint>(r.uiVerts.size()), 0});
    const UiVertex a{q.x, q.y, u0, v0, c.r, c.g, c.b, c.a}, b{q.x + q.w, q.y, u1, v0, c.r, c.g, c.b, c.a},
        d{q.x + q.w, q.y + q.h, u1, v1, c.r, c.g, c.b, c.a}, e{q.x, q.y + q.h, u0, v1, c.r, c.g, c.b, c.a};
    r.uiVerts.insert(r.uiVerts.end(), {a, b, d, a, d, e});
    r.uiDraws.back().count += 6;
  };
  const SceneObject* hovered = hovered_.get();
  for (const UiElement& e : layout_.elements()) {
    if (e.panel) {
      Color c = e.panel->color;
      if (e.button) {
        if (!e.button->pressable) {
          const float grey = (c.r + c.g + c.b) / 3;
          c = {lerp(c.r, grey, 0.6f) * 0.7f, lerp(c.g, grey, 0.6f) * 0.7f, lerp(c.b, grey, 0.6f) * 0.7f, c.a * 0.7f};
        } else if (e.button->isHeld()) {
          c = {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
        } else if (e.object == hovered) {
          c = {lerp(c.r, 1, 0.22f), lerp(c.g, 1, 0.22f), lerp(c.b, 1, 0.22f), c.a};
        }
      }
      quad(e.rect, 0, 0, 1, 1, c, r.white, false);
      if (!e.panel->image.empty())
        if (GLuint tex = r.imageFor(e.panel->image, errors)) quad(e.rect, 0, 0, 1, 1, Color{1, 1, 1, c.a}, tex, false);
    }
    if (mirrorDrawn && &e == mirrorFrame) {
      // A picture drawn by GL is bottom-up.
      const float inset = std::round(3 * layout_.scale());
      const ScreenRect inner{e.rect.x + inset, e.rect.y + inset, e.rect.w - 2 * inset, e.rect.h - 2 * inset};
      quad(inner, 0, 1, 1, 0, Color{}, r.mirror.color, false);
    }
    if (e.text && !e.text->text.empty()) {
      // A label on a control that cannot be pressed (on it or on its parent) fades with it.
      const Button* owner = e.button;
      if (!owner && e.object->parent()) owner = e.object->parent()->get<Button>();
      Color ink = e.text->color;
      if (owner && owner->isLive() && !owner->pressable) ink.a *= 0.45f;
      Font& font = e.text->bold ? *r.bold : *r.regular;
      const GlyphAtlas& atlas = font.atlas(static_cast<int>(std::lround(e.text->fontSize * layout_.scale())));
      const GLuint tex = r.atlasTexture(e.text->bold, atlas);
      for (const PlacedGlyph& g : layoutText(e.text->text, atlas, e.rect, e.text->alignment()))
        quad(g.rect, g.u0, g.v0, g.u1, g.v1, ink, tex, true);
    }
  }
  if (!r.uiDraws.empty()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    r.ui.use();
    r.ui.set("uScreen", Vec2(static_cast<float>(width_), static_cast<float>(height_)));
    r.ui.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(r.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.uiVerts.size() * sizeof(UiVertex)), r.uiVerts.data(),
                 GL_STREAM_DRAW);
    for (const UiDraw& d : r.uiDraws) {
      glBindTexture(GL_TEXTURE_2D, d.texture);
      r.ui.set("uCoverage", d.coverage ? 1 : 0);
      glDrawArrays(GL_TRIANGLES, d.first, d.count);
      ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }
  if (finish_) glFinish();
  stats_.gatherMs = gatherDone;
  stats_.drawMs = msSince(drawStart);
}

std::vector<uint8_t> Renderer::readPixels() const {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows run bottom-up.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height_ - 1 - y) * row));
  return pixels;
}

}  // namespace md
