#include "platform/render/renderer.h"

#include "platform/ui/menu_focus.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <glm/gtc/constants.hpp>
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
#include "platform/render/frustum.h"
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
uniform mat4 uShadowViewProj;
uniform float uShadowOffset;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;  // one colour an instance
out vec3 vShadow;
// The headlights' own pass must meet exactly the depth the picture's pass left.
invariant gl_Position;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 world = m * vec4(aPos * iSize.xyz, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(m) * (aNormal / iSize.xyz);
  vColor = iColor;
  // Looked up a little off the surface, along its normal: a lit face never meets its own depth.
  vec3 n = normalize(vNormal);
  // The sun's projection is orthographic: the map's coordinates are linear across a triangle.
  vShadow = (uShadowViewProj * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz * 0.5 + 0.5;
  gl_Position = uViewProj * world;
}
)";

// Compiled once for each count of lamps drawn (LAMPS, defined before it): a loop of a fixed
// count costs a software renderer far less than one bounded by a uniform. A software
// renderer runs every line of a shader for every pixel, whatever its branches say, so the
// lamps are mostly drawn in a pass of their own (LAMP_PASS) over only the part of the
// picture their light can reach, adding to what the lit pass drew there.
constexpr const char* kMeshFS = R"(in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
in vec3 vShadow;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uShadowOn;
uniform sampler2DShadow uShadowMap;
// Headlights: LAMPS lamps, each a cone (cosine of its half-angle) reaching `range` metres.
#if LAMPS > 0
uniform vec3 uLampPos[LAMPS];
uniform vec3 uLampDir[LAMPS];
uniform vec3 uLampColor[LAMPS];
uniform vec2 uLampCone[LAMPS];
#endif
out vec4 fragColor;
vec3 lamps(vec3 n) {
  vec3 sum = vec3(0.0);
#if LAMPS > 0
  for (int i = 0; i < LAMPS; ++i) {
    vec3 toLamp = uLampPos[i] - vWorld;
    float d = length(toLamp);
    vec3 l = toLamp / max(d, 0.001);
    float cone = smoothstep(uLampCone[i].x, mix(uLampCone[i].x, 1.0, 0.5), dot(-l, uLampDir[i]));
    float fade = clamp(1.0 - d / uLampCone[i].y, 0.0, 1.0);
    sum += uLampColor[i] * max(dot(n, l), 0.0) * cone * fade * fade;
  }
#endif
  return sum;
}
float lit(float diffuse) {
  vec3 p = vShadow;
  // Surfaces the light grazes need a little more bias to stay clear of their own shadow.
  p.z -= 0.0002 + 0.0008 * (1.0 - diffuse);
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One lookup: the map's linear filter compares the four nearest texels and blends them.
  return texture(uShadowMap, p);
}
float fogAt() { return smoothstep(uFog.x, uFog.y, length(vWorld - uCameraPos)); }
#if LAMP_PASS
void main() {
  // What the lamps add to the lit pass's mix(colour, fog, fog amount).
  fragColor = vec4(vColor.rgb * lamps(normalize(vNormal)) * (1.0 - fogAt()), 1.0);
}
#else
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  float shadow = 1.0;
  if (diffuse > 0.0) {
    // One map holds the still world and what moves over it.
    if (uShadowOn == 1) shadow = lit(diffuse);
  }
  // A little light from the sky above keeps faces turned from the sun readable.
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vec3 c = vColor.rgb * (ambient + uLightColor * diffuse * shadow + lamps(n));
  fragColor = vec4(mix(c, uFogColor, fogAt()), 1.0);
}
#endif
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
  gl_Position = vec4(p, 1.0, 1.0);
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
  // One power a pixel: a software renderer would work out both sides of a choice.
  bool up = y >= 0.0;
  fragColor = vec4(mix(uHorizon, up ? uTop : uGround, pow(abs(y), up ? 0.55 : 0.4)), 1.0);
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

// Compiled for each KIND of quad (defined before it): a plain panel (no lookup: most of the
// UI's pixels), an image, or letters (the texture's red is their coverage).
constexpr const char* kUiFS = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#if KIND == 0
  fragColor = vColor;
#elif KIND == 1
  fragColor = vColor * texture(uTexture, vUv);
#else
  fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
#endif
}
)";

// ---- GPU data --------------------------------------------------------------------------

struct GpuInstance {
  // This layout is read by the GPU: 24 floats, 96 bytes, with transform at 0, size at 64 and color
  // at 80. The transform is column by column and feeds iM0 to iM3, so a change here needs the
  // attribute setup in drawBatches and both vertex shaders changed with it.
  float transform[16];
  float size[4];
  float color[4];
};

// One uploaded mesh. The vertex array remembers the index buffer and the per-vertex attributes;
// the instance attributes are pointed anew at every draw.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  float radius = 0.87f;  // of the unit mesh, from its centre
};

// How finely round shapes are drawn in a picture: the coarsest of kRoundSegments, 12 or 8
// segments whose outline stays within a pixel of the true one, from their radius on screen.
struct Lod {
  glm::mat4 viewProj{1};
  float pixelsPerUnit = 0;  // pixels a metre at clip-space w = 1 (a perspective's distance 1)
  static constexpr int kCoarseSegments[] = {12, 8};

  int level(const GpuInstance& g) const {
    // The outline of N segments falls short of the circle by r (1 - cos(pi / N)).
    static const float below12 = 1 / (1 - std::cos(glm::pi<float>() / 12));
    static const float below8 = 1 / (1 - std::cos(glm::pi<float>() / 8));
    const glm::vec4 c = viewProj * glm::vec4(g.transform[12], g.transform[13], g.transform[14], 1);
    if (pixelsPerUnit <= 0 || c.w < 0.1f) return 0;
    const float px = 0.5f * std::max({g.size[0], g.size[1], g.size[2]}) * pixelsPerUnit / c.w;
    return px <= below8 ? 2 : px <= below12 ? 1 : 0;
  }
};

// Eight floats, 32 bytes: position at 0, texture coordinates at 8, colour at 16. The attribute
// offsets in the constructor follow this order.
struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

// A run of neighbouring UI vertices that share a texture and a way of reading it, drawn with one
// call.
struct UiDraw {
  GLuint texture;
  bool coverage;
  GLint first;
  GLsizei count;
};

// An offscreen picture with its own depth buffer; fbo 0 means it has not been made yet.
struct FrameTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
};

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// The shadow map's pixels along a side by quality, and the metres either side of its focus
// it covers.
constexpr int kShadowSizes[] = {0, 512, 1024, 2048};
// 48 m: 4.7 cm a texel at the high quality, what the vehicles' own shadows need to keep
// their edges.
constexpr float kShadowReach = 48;
// Pixels along a side of the map that keeps the still world's texels under what moves aside
// (a car's footprint is some 150 a side at the high quality).
constexpr int kKeptSize = 1024;
// The still map is drawn again when the point it is centred on has moved this share of its reach.
constexpr float kRecentre = 0.3f;
// World-space push of a shadow lookup off its surface, in the map's texels: keeps lit floors
// clear of their own shadow (acne) without the shadow leaving its caster's foot.
constexpr float kNormalOffsetTexels = 1.5f;

// The headlights get a pass of their own when their light can reach less than this share of
// a view (a pass over all of it costs more than lighting with them in the lit pass).
constexpr double kLampPassShare = 0.6;

// Meshes this wide (metres, along their size's diagonal) are drawn after the others in a view.
constexpr float kBackdrop = 100;

// Uses the steady clock, so a change of the system time cannot bend a measurement.
double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// Fills `gpu` with the instances of `set` that `frustum` meets (shadow casters only, when
// `castersOnly`) and that pass `keep`, batch after batch; returns where each batch starts.
// `seen` is scratch.
template <class Keep>
Ranges packInstances(const DrawList& draws, const Frustum& frustum, DrawSet set, bool castersOnly,
                     std::vector<SeenInstance>& seen, std::vector<GpuInstance>& gpu, Keep keep) {
  seen.clear();
  draws.cull(frustum, set, castersOnly, seen);
  std::erase_if(seen, [&](const SeenInstance& s) { return !keep(s); });
  Ranges ranges(draws.batches().size(), {0, 0});
  for (const SeenInstance& s : seen) ++ranges[s.batch].second;
  std::size_t first = 0;
  for (auto& [start, count] : ranges) {
    start = first;
    first += count;
    count = 0;
  }
  gpu.resize(seen.size());
  for (const SeenInstance& s : seen) {
    auto& [start, count] = ranges[s.batch];
    GpuInstance& g = gpu[start + count++];
    const DrawInstance& inst = *s.instance;
    std::copy_n(glm::value_ptr(inst.transform), 16, g.transform);
    g.size[0] = inst.size.x;
    g.size[1] = inst.size.y;
    g.size[2] = inst.size.z;
    g.size[3] = 1;
    const Color c = inst.shownColor();
    g.color[0] = c.r;
    g.color[1] = c.g;
    g.color[2] = c.b;
    g.color[3] = c.a;
  }
  return ranges;
}

Ranges packInstances(const DrawList& draws, const Frustum& frustum, DrawSet set, bool castersOnly,
                     std::vector<SeenInstance>& seen, std::vector<GpuInstance>& gpu) {
  return packInstances(draws, frustum, set, castersOnly, seen, gpu, [](const SeenInstance&) { return true; });
}

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

}  // namespace

struct Renderer::View {
  glm::mat4 view{1}, projection{1};
  Vec3 position{0, 0, 0};
  Vec3 forward{0, 0, 1};
};

// A rectangle of a shadow map's texels, [x0, x1) x [y0, y1).
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool touches(const TexelRect& o, int gap) const {
    return x0 <= o.x1 + gap && o.x0 <= x1 + gap && y0 <= o.y1 + gap && o.y0 <= y1 + gap;
  }
  void add(const TexelRect& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
  }
};

// Footprints that touch (or nearly) become one: a vehicle's body, wheels and load one copy.
std::vector<TexelRect> merged(std::vector<TexelRect> rects) {
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        if (rects[i].touches(rects[j], 8)) {
          rects[i].add(rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          again = true;
          --j;
        }
  }
  return rects;
}

// A depth map from the sun over a square round its focus.
struct ShadowMap {
  GLuint fbo = 0, texture = 0;
  int size = 0;
  float reach = 0;             // metres either side of the focus
  Vec3 focus{0, 0, 0};
  Vec3 lightDir{0, 0, 0};      // of its last drawing
  glm::mat4 lightViewProj{1};
  uint64_t version = 0;        // the still instances' version it shows
  bool drawn = false;
};

struct Renderer::Impl {
  gl::Program depth, sky;
  std::array<gl::Program, 3> ui;  // by kind of quad: plain, image, letters
  // The mesh program by the number of lamps it lights with (0, 2 ... kMaxLamps), each built
  // when first needed; `mesh` is the one of this frame.
  static constexpr int kMaxLamps = 8;
  std::array<gl::Program, kMaxLamps + 1> meshByLamps, lampPassByLamps;
  gl::Program* mesh = nullptr;
  // The shadow map the views look up: the still world's, with what moves drawn over it each
  // frame. `under`, a smaller map, keeps the still world's texels where that was drawn
  // (`dirty`, each rectangle with its place in `under`), to put them back before the next
  // frame's movers are drawn.
  ShadowMap still, under;
  struct Kept {
    TexelRect rect;
    int x, y;  // its corner in `under`
  };
  std::vector<Kept> dirty;
  int samples = 0;             // anti-aliasing samples a pixel; 0 or 1: none
  bool headlights = true;
  struct Multisample {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
  } msaa;
  GLuint outer = 0;            // the framebuffer bound when the frame began
  std::map<std::string, GpuMesh> meshes;
  // The round shapes with Lod::kCoarseSegments segments.
  std::map<std::string, std::array<GpuMesh, 2>> roundLods;
  struct Part {
    const GpuMesh* mesh;
    std::size_t first, count;
  };
  std::vector<Part> parts;
  std::set<std::string> failedModels;
  GLuint instanceBuffer = 0;
  GLuint emptyVao = 0;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint white = 0;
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
  DebugLog* frameLog = nullptr;  // where this frame's faults are said
  std::vector<SeenInstance> seen;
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
    // The index buffer binding is stored in the vertex array, so this must happen while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Attributes 2 to 7 advance once per instance instead of once per vertex. Their pointers are
    // left to drawBatches, because the offset differs for each batch.
    for (GLuint a = 2; a <= 7; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    // The distance of the farthest vertex from the mesh's origin, used for culling; an empty mesh
    // gets 0.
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

  // Uploads the atlas again only when its generation differs from the one last uploaded; otherwise
  // the existing texture is returned as it is.
  GLuint atlasTexture(bool isBold, const GlyphAtlas& atlas) {
    AtlasTexture& t = atlasTextures[{isBold, atlas.pixelSize}];
    if (t.texture && t.generation == atlas.generation) return t.texture;
    if (!t.texture) glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // Atlas rows are one byte per pixel, so a width such as 130 is not a multiple of 4. With the
    // default alignment GL would expect 132 bytes a row and skew the letters. The default is put
    // back below for the RGBA uploads.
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

  bool shadowsOn() const { return still.fbo && under.fbo; }

  // The lamps drawn this frame: none when the headlights are turned off.
  int lampCount() const { return headlights ? static_cast<int>(std::min<std::size_t>(draws.lamps().size(), kMaxLamps)) : 0; }

  // The mesh program lighting with `lamps` lamps, or the lamps' own pass, in use, with the
  // lamps set.
  gl::Program& useMeshProgram(int lamps, bool lampPass) {
    gl::Program& p = (lampPass ? lampPassByLamps : meshByLamps)[static_cast<std::size_t>(lamps)];
    if (!p.id()) {
      const std::string fs = "#define LAMPS " + std::to_string(lamps) + "\n#define LAMP_PASS " + (lampPass ? "1" : "0") + "\n" + kMeshFS;
      p = gl::Program("mesh", kMeshVS, fs.c_str());
    }
    p.use();
    for (int i = 0; i < lamps; ++i) {
      const DrawnLamp& l = draws.lamps()[static_cast<std::size_t>(i)];
      const std::string at = "[" + std::to_string(i) + "]";
      p.set(("uLampPos" + at).c_str(), l.position);
      p.set(("uLampDir" + at).c_str(), l.direction);
      p.set(("uLampColor" + at).c_str(), l.color);
      p.set(("uLampCone" + at).c_str(), Vec2(l.cosAngle, l.range));
    }
    return p;
  }

  // Whether any drawn lamp's light can reach a sphere: within its range and its cone.
  bool lampsReach(const Vec3& center, float radius) const {
    for (int i = 0; i < lampCount(); ++i) {
      const DrawnLamp& l = draws.lamps()[static_cast<std::size_t>(i)];
      const Vec3 v = center - l.position;
      const float d = glm::length(v);
      if (d <= radius) return true;
      if (d - radius >= l.range) continue;
      // The sphere is seen from the lamp within asin(r / d) of its centre's direction.
      const float off = std::acos(std::clamp(glm::dot(v, l.direction) / d, -1.0f, 1.0f)) - std::asin(radius / d);
      if (off < std::acos(std::clamp(l.cosAngle, -1.0f, 1.0f))) return true;
    }
    return false;
  }

  // The part of viewport (x, y, w, h) the drawn lamps' light can reach, as x0, y0, x1, y1;
  // empty when it reaches none of it. Each lamp lights a cone reaching `range` from it.
  std::array<int, 4> lampRect(const glm::mat4& viewProj, int x, int y, int w, int h) const {
    float x0 = 2, y0 = 2, x1 = -2, y1 = -2;
    for (int i = 0; i < lampCount(); ++i) {
      const DrawnLamp& l = draws.lamps()[static_cast<std::size_t>(i)];
      // The cone's box: its apex and two squares round its axis, where its wide end begins
      // and where it ends.
      const Vec3 side = glm::normalize(glm::cross(l.direction, std::abs(l.direction.y) > 0.9f ? kForward : kUp));
      const Vec3 up = glm::cross(side, l.direction);
      const float c = std::clamp(l.cosAngle, 0.0f, 1.0f);
      const float across = l.range * std::sqrt(1 - c * c);
      std::vector<Vec3> corners = {l.position};
      for (float along : {l.range * c, l.range})
        for (float a : {-1.0f, 1.0f})
          for (float b : {-1.0f, 1.0f}) corners.push_back(l.position + l.direction * along + (side * a + up * b) * across);
      for (const Vec3& p : corners) {
        const glm::vec4 q = viewProj * glm::vec4(p, 1);
        if (q.w <= 0.05f) return {x, y, x + w, y + h};  // behind the eye: anywhere
        x0 = std::min(x0, q.x / q.w);
        y0 = std::min(y0, q.y / q.w);
        x1 = std::max(x1, q.x / q.w);
        y1 = std::max(y1, q.y / q.w);
      }
    }
    auto px = [](float ndc, int at, int size) {
      return at + std::clamp(static_cast<int>(std::floor((ndc * 0.5f + 0.5f) * static_cast<float>(size))), 0, size);
    };
    if (x1 < x0) return {x, y, x, y};
    return {px(x0, x, w), px(y0, y, h), std::min(px(x1, x, w) + 1, x + w), std::min(px(y1, y, h) + 1, y + h)};
  }

  GLuint target() const { return samples > 1 && msaa.fbo ? msaa.fbo : outer; }

  // A view of `cam` as drawn this frame; `shaken` for the main view while the device shakes.
  View setupFor(const Camera& cam, float aspect, bool shaken, double now) {
    View v;
    const DrawnPose pose = viewPose(cam, draws.interpolation(), draws.poses());
    v.position = pose.position;
    v.forward = pose.rotation * kForward;
    if (shaken && now < shakeUntil) {
      // A few centimetres of jolt that dies away.
      const float left = static_cast<float>((shakeUntil - now) / shakeLength);
      const float t = static_cast<float>(now) * 60.0f;
      v.position += (pose.rotation * Vec3(std::sin(t * 1.7f), std::sin(t * 2.3f + 1.0f), 0)) * (0.08f * left);
    }
    v.view = Camera::viewAt(v.position, pose.rotation);
    v.projection = cam.projection(aspect);
    return v;
  }

  // Draws every batch's instances packed in `gpu` with the program in use, round shapes far
  // enough away in `lod` with fewer segments.
  void drawBatches(const std::vector<std::pair<std::size_t, std::size_t>>& ranges, const Lod& lod, RenderStats& stats,
                   DebugLog& errors) {
    const auto& batches = draws.batches();
    // Each batch's instances by detail, finest first: (mesh, first, count).
    parts.clear();
    for (std::size_t i = 0; i < batches.size(); ++i) {
      const auto [first, count] = ranges[i];
      if (count == 0) continue;
      const GpuMesh& m = meshFor(batches[i].mesh, errors);
      auto coarse = roundLods.find(batches[i].mesh);
      if (coarse == roundLods.end()) {
        parts.push_back({&m, first, count});
        continue;
      }
      auto begin = gpu.begin() + static_cast<std::ptrdiff_t>(first);
      auto end = begin + static_cast<std::ptrdiff_t>(count);
      // Stable: each level keeps the near-first order.
      auto mid = std::stable_partition(begin, end, [&](const GpuInstance& g) { return lod.level(g) == 0; });
      auto last = std::stable_partition(mid, end, [&](const GpuInstance& g) { return lod.level(g) == 1; });
      const auto at = [&](auto it) { return static_cast<std::size_t>(it - gpu.begin()); };
      parts.push_back({&m, first, at(mid) - first});
      parts.push_back({&coarse->second[0], at(mid), at(last) - at(mid)});
      parts.push_back({&coarse->second[1], at(last), at(end) - at(last)});
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.size() * sizeof(GpuInstance)), gpu.data(), GL_STREAM_DRAW);
    for (const auto& [mesh, first, count] : parts) {
      if (count == 0) continue;
      const GpuMesh& m = *mesh;
      glBindVertexArray(m.vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
      const auto base = static_cast<uintptr_t>(first * sizeof(GpuInstance));
      for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                              reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
      glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                            reinterpret_cast<void*>(base + offsetof(GpuInstance, size)));
      glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                            reinterpret_cast<void*>(base + offsetof(GpuInstance, color)));
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
      ++stats.drawCalls;
      stats.instances += static_cast<int>(count);
      stats.triangles += m.indexCount / 3 * static_cast<int>(count);
    }
    glBindVertexArray(0);
  }

  // Aims `map` at its focus from the sun.
  static void placeShadow(ShadowMap& map, const Vec3& lightDir) {
    const Vec3 up = std::abs(lightDir.y) > 0.95f ? kForward : kUp;
    glm::mat4 lightView = glm::lookAt(map.focus - lightDir * 150.0f, map.focus, up);
    // Whole texels: a moving camera does not make shadow edges crawl.
    const float texel = 2 * map.reach / static_cast<float>(map.size);
    glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
    lightView = glm::translate(glm::mat4(1), Vec3(std::round(origin.x / texel) * texel - origin.x,
                                                  std::round(origin.y / texel) * texel - origin.y, 0)) *
                lightView;
    map.lightViewProj = glm::ortho(-map.reach, map.reach, -map.reach, map.reach, 60.0f, 240.0f) * lightView;
    map.lightDir = lightDir;
  }

  // Packs the casters of `set` that lie in `map`; with `footprints`, also the texels each
  // one covers.
  Ranges packCasters(const ShadowMap& map, DrawSet set, std::vector<TexelRect>* footprints) {
    const float texels = static_cast<float>(map.size) / (2 * map.reach);
    return packInstances(draws, Frustum::of(map.lightViewProj), set, true, seen, gpu, [&](const SeenInstance& s) {
      if (footprints) {
        const glm::vec4 c = map.lightViewProj * glm::vec4(s.instance->center, 1);
        const float x = (c.x * 0.5f + 0.5f) * static_cast<float>(map.size), y = (c.y * 0.5f + 0.5f) * static_cast<float>(map.size);
        const float r = s.radius * texels + 2;  // and a texel or two the rasteriser may reach
        auto clampTo = [&](float v) { return std::clamp(static_cast<int>(std::floor(v)), 0, map.size); };
        footprints->push_back({clampTo(x - r), clampTo(y - r), clampTo(x + r + 1), clampTo(y + r + 1)});
      }
      return true;
    });
  }

  // Draws the instances packed in `gpu` into `fbo` as depth seen from `map`'s sun.
  void drawCasters(GLuint fbo, const ShadowMap& map, const Ranges& ranges, bool clear, RenderStats& stats, DebugLog& errors) {
    ++stats.shadowPasses;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, map.size, map.size);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    if (!gpu.empty()) {
      // Only the faces turned from the sun go into the map: lit faces do not shadow themselves.
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CCW);
      glCullFace(GL_FRONT);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(2.0f, 4.0f);
      depth.use();
      depth.set("uLightViewProj", map.lightViewProj);
      drawBatches(ranges, Lod{map.lightViewProj, static_cast<float>(map.size) / (2 * map.reach)}, stats, errors);
      glDisable(GL_POLYGON_OFFSET_FILL);
      glCullFace(GL_BACK);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target());
  }

  // Copies `rect` of one map to (x, y) of another.
  void copyTexels(const ShadowMap& from, const TexelRect& rect, const ShadowMap& to, int x, int y) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.fbo);
    glBlitFramebuffer(rect.x0, rect.y0, rect.x1, rect.y1, x, y, x + rect.x1 - rect.x0, y + rect.y1 - rect.y0,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target());
  }

  // Places `rects` in rows across `under`; false when they do not fit.
  bool keepPlaces(const std::vector<TexelRect>& rects, std::vector<Kept>& kept) const {
    kept.clear();
    int x = 0, y = 0, row = 0;
    for (const TexelRect& r : rects) {
      const int w = r.x1 - r.x0, h = r.y1 - r.y0;
      if (x + w > under.size) {
        x = 0;
        y += row;
        row = 0;
      }
      if (w > under.size || y + h > under.size) return false;
      kept.push_back({r, x, y});
      x += w;
      row = std::max(row, h);
    }
    return true;
  }

  // Binds the shadow map to texture unit 0 for the mesh program.
  void bindShadow(bool on) {
    mesh->set("uShadowOn", on ? 1 : 0);
    mesh->set("uShadowViewProj", still.lightViewProj);
    mesh->set("uShadowOffset", still.size > 0 ? kNormalOffsetTexels * 2 * still.reach / static_cast<float>(still.size) : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, on ? still.texture : 0);
    mesh->set("uShadowMap", 0);
  }

  void makeShadowMap(ShadowMap& map, int size, float reach) {
    map.size = size;
    map.reach = reach;
    glGenTextures(1, &map.texture);
    glBindTexture(GL_TEXTURE_2D, map.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &map.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glDeleteFramebuffers(1, &map.fbo);
      map.fbo = 0;  // drawn without shadows
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void freeShadowMap(ShadowMap& map) {
    if (map.fbo) glDeleteFramebuffers(1, &map.fbo);
    if (map.texture) glDeleteTextures(1, &map.texture);
  }

  void ensureMultisample(int w, int h) {
    if (msaa.fbo && msaa.width == w && msaa.height == h && msaa.samples == samples) return;
    if (!msaa.fbo) {
      glGenFramebuffers(1, &msaa.fbo);
      glGenRenderbuffers(1, &msaa.color);
      glGenRenderbuffers(1, &msaa.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msaa.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) samples = 0;  // drawn without
    msaa.width = w;
    msaa.height = h;
    msaa.samples = samples;
  }

  // Makes the GL objects on the first call and gives them new storage only when the size changes.
  // It ends with the default framebuffer bound, so a caller has to bind t.fbo before drawing into
  // it.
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
  r.useMeshProgram(0, false);  // the one without lamps: a shader fault shows at once
  r.depth = gl::Program("shadow", kDepthVS, kDepthFS);
  r.sky = gl::Program("sky", kSkyVS, kSkyFS);
  for (std::size_t kind = 0; kind < r.ui.size(); ++kind)
    r.ui[kind] = gl::Program("ui", kUiVS, ("#define KIND " + std::to_string(kind) + "\n" + kUiFS).c_str());

  glGenBuffers(1, &r.instanceBuffer);
  for (const char* shape : {"box", "sphere", "cylinder", "capsule", "plane"}) r.meshes[shape] = r.upload(primitiveMesh(shape));
  for (const char* shape : {"sphere", "cylinder", "capsule"})
    for (std::size_t i = 0; i < 2; ++i) r.roundLods[shape][i] = r.upload(primitiveMesh(shape, Lod::kCoarseSegments[i]));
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

  r.headlights = options.headlights;
  // A model is read when its first instance is gathered, so its bounds are known for culling.
  r.draws.setMeshRadius([&r](const std::string& mesh) {
    DebugLog quiet;
    return r.meshFor(mesh, r.frameLog ? *r.frameLog : quiet).radius;
  });
  r.draws.setEffects(options.skidMarks, options.dust);
  setQuality(options.shadowQuality, options.msaaSamples);
  if (GLenum e = glGetError(); e != GL_NO_ERROR)
    throw std::runtime_error("OpenGL error " + std::to_string(e) + " while setting up the renderer");
}

void Renderer::setQuality(int shadowQuality, int msaaSamples) {
  Impl& r = *impl_;
  const int quality = std::clamp(shadowQuality, 0, 3);
  if (quality != shadowQuality_) {
    // New maps start undrawn, so the still world's is drawn again at the next frame.
    r.freeShadowMap(r.still);
    r.freeShadowMap(r.under);
    r.still = ShadowMap();
    r.under = ShadowMap();
    r.dirty.clear();
    if (kShadowSizes[quality] > 0) {
      r.makeShadowMap(r.still, kShadowSizes[quality], kShadowReach);
      r.makeShadowMap(r.under, std::min(kShadowSizes[quality], kKeptSize), kShadowReach);
    }
    shadowQuality_ = quality;
  }
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  int samples = msaaSamples;
  if (samples == RendererOptions::kAutoSamples) {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    const bool software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                          renderer.find("swrast") != std::string::npos;
    samples = software ? 0 : 4;
  }
  // The multisampled target follows at the next frame (ensureMultisample compares the count).
  r.samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
}

Renderer::~Renderer() {
  Impl& r = *impl_;
  auto free = [](GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  };
  for (auto& [name, m] : r.meshes) free(m);
  for (auto& [name, lods] : r.roundLods)
    for (GpuMesh& m : lods) free(m);
  for (auto& [key, t] : r.atlasTextures) glDeleteTextures(1, &t.texture);
  for (auto& [name, t] : r.images)
    if (t) glDeleteTextures(1, &t);
  if (r.mirror.fbo) {
    glDeleteFramebuffers(1, &r.mirror.fbo);
    glDeleteTextures(1, &r.mirror.color);
    glDeleteRenderbuffers(1, &r.mirror.depth);
  }
  r.freeShadowMap(r.still);
  r.freeShadowMap(r.under);
  if (r.msaa.fbo) {
    glDeleteFramebuffers(1, &r.msaa.fbo);
    glDeleteRenderbuffers(1, &r.msaa.color);
    glDeleteRenderbuffers(1, &r.msaa.depth);
  }
  glDeleteTextures(1, &r.white);
  glDeleteBuffers(1, &r.instanceBuffer);
  glDeleteBuffers(1, &r.uiVbo);
  glDeleteVertexArrays(1, &r.uiVao);
  glDeleteVertexArrays(1, &r.emptyVao);
}

int Renderer::msaaSamples() const { return impl_->samples > 1 ? impl_->samples : 0; }

// A size of at least 1 by 1 keeps the aspect ratio and the UI shader from dividing by zero, for
// instance when a window is reported as 0 high.
void Renderer::setSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

// Requests made before the next frame do not add up: 0.2 and then 0.5 seconds give a shake of 0.5.
void Renderer::shake(float seconds) { impl_->shakeSeconds = std::max(impl_->shakeSeconds, seconds); }

// What one frame's stages share: read from the world by the gather, used by the passes after it.
struct Renderer::Frame {
  World& world;
  float interpolation;
  DebugLog& errors;
  double now = 0;
  std::vector<Camera*> views;       // the player's views in drawing order
  const Camera* rear = nullptr;     // the rear view, when its frame is shown
  const UiElement* mirrorFrame = nullptr;
  bool shadows = false;
  bool mirrorDrawn = false;
  std::chrono::steady_clock::time_point drawStart;
};

void Renderer::snapshot(World& world, float interpolation) {
  const auto started = std::chrono::steady_clock::now();
  stats_ = RenderStats();
  DebugLog quiet;
  Frame f{world, interpolation, world.services().log ? *world.services().log : quiet};
  gatherStage(f);
  stats_.gatherMs = msSince(started);
  f.drawStart = std::chrono::steady_clock::now();
  beginTarget();
  shadowStage(f);
  mirrorStage(f);
  viewStage(f);
  uiStage(f);
  endTarget();
  if (finish_) glFinish();
  stats_.drawMs = msSince(f.drawStart);
}

// Gather: the shown meshes, the layout, the cameras and the rear-view frame.
void Renderer::gatherStage(Frame& f) {
  Impl& r = *impl_;
  r.frameLog = &f.errors;
  r.draws.gather(f.world, f.interpolation);
  r.frameLog = nullptr;
  layout_.compute(f.world, {static_cast<float>(width_), static_cast<float>(height_)});
  f.now = f.world.time().unscaledTime;
  if (r.shakeSeconds > 0) {
    r.shakeUntil = f.now + r.shakeSeconds;
    r.shakeLength = r.shakeSeconds;
    r.shakeSeconds = 0;
  }
  f.views = Camera::views(f.world);
  f.rear = Camera::rearView(f.world);
  for (const UiElement& e : layout_.elements())
    if (e.object->get<MirrorFrame>()) {
      f.mirrorFrame = &e;
      break;
    }
  f.shadows = r.draws.light().shadows && r.shadowsOn() && !f.views.empty();
}

// Shadows: the still world's map, drawn again only when it changed or the view went far;
// what moves is drawn over it each frame, after the texels the last frame's movers covered
// are put back and those this frame's will cover are kept aside.
void Renderer::shadowStage(Frame& f) {
  Impl& r = *impl_;
  if (!f.shadows) return;
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  const View main = r.setupFor(*f.views.back(), aspect, false, f.now);
  const Vec3 lightDir = r.draws.lightDirection();

  ShadowMap& still = r.still;
  const Vec3 stillFocus = main.position + main.forward * (still.reach * 0.5f);
  if (!still.drawn || still.version != r.draws.stillVersion() || still.lightDir != lightDir ||
      glm::length(stillFocus - still.focus) > still.reach * kRecentre) {
    still.focus = stillFocus;
    Impl::placeShadow(still, lightDir);
    const Ranges ranges = r.packCasters(still, DrawSet::kStill, nullptr);
    r.drawCasters(still.fbo, still, ranges, true, stats_, f.errors);
    still.version = r.draws.stillVersion();
    still.drawn = true;
    r.dirty.clear();
  }
  for (const Impl::Kept& k : r.dirty) r.copyTexels(r.under, {k.x, k.y, k.x + k.rect.x1 - k.rect.x0, k.y + k.rect.y1 - k.rect.y0}, still, k.rect.x0, k.rect.y0);
  std::vector<TexelRect> footprints;
  const Ranges ranges = r.packCasters(still, DrawSet::kMoving, &footprints);
  // Movers too many or too wide to keep aside what they cover: the still world is drawn
  // again at the next frame instead.
  if (!r.keepPlaces(merged(std::move(footprints)), r.dirty)) {
    r.dirty.clear();
    still.drawn = false;
  }
  for (const Impl::Kept& k : r.dirty) r.copyTexels(still, k.rect, r.under, k.x, k.y);
  if (!r.gpu.empty()) r.drawCasters(still.fbo, still, ranges, false, stats_, f.errors);
}

// Mirror: the rear view first, into its own picture, so the UI can place it in its frame.
void Renderer::mirrorStage(Frame& f) {
  Impl& r = *impl_;
  if (!f.rear || !f.mirrorFrame || f.mirrorFrame->rect.w < 1 || f.mirrorFrame->rect.h < 1) return;
  const int w = static_cast<int>(std::lround(f.mirrorFrame->rect.w));
  const int h = static_cast<int>(std::lround(f.mirrorFrame->rect.h));
  r.ensureTarget(r.mirror, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, r.mirror.fbo);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  drawView(f, r.setupFor(*f.rear, static_cast<float>(w) / static_cast<float>(h), false, f.now), 0, 0,
           w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, r.target());
  f.mirrorDrawn = true;
}

// Views: each camera into its viewport.
void Renderer::viewStage(Frame& f) {
  Impl& r = *impl_;
  glViewport(0, 0, width_, height_);
  // Without a camera (menus) the UI stands on a plain backdrop.
  glClearColor(0.07f, 0.09f, 0.12f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const Camera* cam : f.views) {
    const int x = static_cast<int>(std::lround(cam->viewport.x * static_cast<float>(width_)));
    const int w = std::max(1, static_cast<int>(std::lround(cam->viewport.width * static_cast<float>(width_))));
    const int h = std::max(1, static_cast<int>(std::lround(cam->viewport.height * static_cast<float>(height_))));
    // Viewports are given from the top; GL counts from the bottom.
    const int y = height_ - static_cast<int>(std::lround(cam->viewport.y * static_cast<float>(height_))) - h;
    drawView(f, r.setupFor(*cam, static_cast<float>(w) / static_cast<float>(h), cam == f.views.back(), f.now),
             x, y, w, h);
  }
}

void Renderer::drawView(Frame& f, const View& v, int x, int y, int w, int h) {
  Impl& r = *impl_;
  const SkyLook& sky = r.draws.sky();
  const Sunlight& sun = r.draws.light();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  const glm::mat4 viewProj = v.projection * v.view;

  const Ranges ranges = packInstances(r.draws, Frustum::of(viewProj), DrawSet::kAll, false, r.seen, r.gpu);
  // Near ones first: what they hide fails the depth test before it is shaded. The ground and
  // other meshes wider than kBackdrop go after the rest, since most things stand on them.
  auto order = [&](const GpuInstance& g) {
    const Vec3 p(g.transform[12], g.transform[13], g.transform[14]);
    const float d = glm::dot(p - v.position, p - v.position);
    const float size2 = g.size[0] * g.size[0] + g.size[1] * g.size[1] + g.size[2] * g.size[2];
    return std::pair(size2 > kBackdrop * kBackdrop, d);
  };
  for (const auto& [first, count] : ranges) {
    auto begin = r.gpu.begin() + static_cast<std::ptrdiff_t>(first);
    std::sort(begin, begin + static_cast<std::ptrdiff_t>(count),
              [&](const GpuInstance& a, const GpuInstance& b) { return order(a) < order(b); });
  }
  // The view mirrors z (camera.cpp), so outward faces wind clockwise on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  // The headlights light the lit pass itself only when their light may reach most of the
  // view; otherwise a pass of their own adds it where it can reach.
  const int lamps = r.lampCount();
  const auto rect = r.lampRect(viewProj, x, y, w, h);
  const double reach = static_cast<double>(rect[2] - rect[0]) * (rect[3] - rect[1]) / (static_cast<double>(w) * h);
  const bool lampPass = lamps > 0 && reach < kLampPassShare;
  gl::Program& mesh = r.useMeshProgram(lampPass ? 0 : lamps, false);
  r.mesh = &mesh;
  auto setView = [&](const gl::Program& p) {
    p.set("uViewProj", viewProj);
    p.set("uCameraPos", v.position);
    p.set("uFog", Vec2(sky.fogStart, sky.fogEnd));
  };
  setView(mesh);
  mesh.set("uLightDir", r.draws.lightDirection());
  mesh.set("uLightColor", rgb(sun.color) * sun.intensity);
  mesh.set("uAmbient", rgb(sun.ambient));
  mesh.set("uFogColor", rgb(sky.horizon));
  r.bindShadow(f.shadows);
  const Lod lod{viewProj, v.projection[1][1] * 0.5f * static_cast<float>(h)};
  r.drawBatches(ranges, lod, stats_, f.errors);
  if (lampPass && rect[2] > rect[0] && rect[3] > rect[1]) {
    // Only what the lamps reach, only where its depth is what the lit pass left, added.
    const Ranges lit = packInstances(r.draws, Frustum::of(viewProj), DrawSet::kAll, false, r.seen, r.gpu,
                                     [&](const SeenInstance& s) { return r.lampsReach(s.instance->center, s.radius); });
    // In any order: nothing is written to the depth, and each instance's segments follow
    // from its own size and distance, as in the lit pass.
    if (!r.gpu.empty()) {
      glScissor(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
      glDepthFunc(GL_EQUAL);
      glDepthMask(GL_FALSE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
      setView(r.useMeshProgram(lamps, true));
      r.drawBatches(lit, lod, stats_, f.errors);
      ++stats_.lampPasses;
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      glDepthFunc(GL_LEQUAL);
      glScissor(x, y, w, h);
    }
  }
  // The sky last, at the far plane: only the pixels no mesh covers are shaded.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  r.sky.use();
  r.sky.set("uInvViewProj", glm::inverse(viewProj));
  r.sky.set("uTop", rgb(sky.top));
  r.sky.set("uHorizon", rgb(sky.horizon));
  r.sky.set("uGround", rgb(sky.ground));
  glBindVertexArray(r.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

// UI: panels, images, the mirror's picture and text, on top of everything.
void Renderer::uiStage(Frame& f) {
  Impl& r = *impl_;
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
  // The keyboard's and game controller's focus in a menu shows as a hover with a bright frame.
  const SceneObject* focused = MenuFocus::focused(f.world);
  for (const UiElement& e : layout_.elements()) {
    if (e.panel) {
      Color c = e.panel->color;
      if (e.button) {
        if (!e.button->pressable) {
          const float grey = (c.r + c.g + c.b) / 3;
          c = {lerp(c.r, grey, 0.6f) * 0.7f, lerp(c.g, grey, 0.6f) * 0.7f, lerp(c.b, grey, 0.6f) * 0.7f, c.a * 0.7f};
        } else if (e.button->isHeld()) {
          c = {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
        } else if (e.object == hovered || e.object == focused) {
          c = {lerp(c.r, 1, 0.22f), lerp(c.g, 1, 0.22f), lerp(c.b, 1, 0.22f), c.a};
        }
      }
      quad(e.rect, 0, 0, 1, 1, c, r.white, false);
      if (e.object == focused) {
        const float t = std::max(2.0f, std::round(4 * layout_.scale()));
        const Color ring{1, 0.86f, 0.3f, 1};
        const ScreenRect& q = e.rect;
        quad({q.x - t, q.y - t, q.w + 2 * t, t}, 0, 0, 1, 1, ring, r.white, false);
        quad({q.x - t, q.y + q.h, q.w + 2 * t, t}, 0, 0, 1, 1, ring, r.white, false);
        quad({q.x - t, q.y, t, q.h}, 0, 0, 1, 1, ring, r.white, false);
        quad({q.x + q.w, q.y, t, q.h}, 0, 0, 1, 1, ring, r.white, false);
      }
      if (!e.panel->image.empty())
        if (GLuint tex = r.imageFor(e.panel->image, f.errors)) quad(e.rect, 0, 0, 1, 1, Color{1, 1, 1, c.a}, tex, false);
    }
    if (f.mirrorDrawn && &e == f.mirrorFrame) {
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
  if (r.uiDraws.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (gl::Program& p : r.ui) {
    p.use();
    p.set("uScreen", Vec2(static_cast<float>(width_), static_cast<float>(height_)));
    p.set("uTexture", 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(r.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, r.uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.uiVerts.size() * sizeof(UiVertex)), r.uiVerts.data(),
               GL_STREAM_DRAW);
  for (const UiDraw& d : r.uiDraws) {
    glBindTexture(GL_TEXTURE_2D, d.texture);
    r.ui[d.texture == r.white ? 0 : d.coverage ? 2 : 1].use();
    glDrawArrays(GL_TRIANGLES, d.first, d.count);
    ++stats_.drawCalls;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// With anti-aliasing the frame is drawn into a multisampled picture, resolved into the
// framebuffer that was bound when the frame began.
void Renderer::beginTarget() {
  Impl& r = *impl_;
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  r.outer = static_cast<GLuint>(bound);
  if (r.samples > 1) r.ensureMultisample(width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, r.target());
}

void Renderer::endTarget() {
  Impl& r = *impl_;
  if (r.target() == r.outer) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, r.msaa.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.outer);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, r.outer);
}

// Reads the framebuffer bound at the time, which after snapshot is the default one, and returns
// RGBA bytes with the top row first.
std::vector<uint8_t> Renderer::readPixels() const {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows run bottom-up.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  // Swaps rows from both ends towards the middle. With a height of 3, rows 0 and 2 change places
  // and row 1 stays.
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height_ - 1 - y) * row));
  return pixels;
}

}  // namespace md
