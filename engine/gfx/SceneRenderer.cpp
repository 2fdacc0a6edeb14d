/*
 * Draws one frame of a World with OpenGL 3.3: solids lit by one directional light with shadows and
 * fog, then the sky, then particles and beams. Render chooses view and light, and Gather sorts the
 * solids into instance lists per mesh, which the shadow pass and the main pass both read. GPU
 * copies of meshes are made when first met, refreshed when their revision changes and dropped by
 * Sweep after long disuse. Init has to succeed before Render, and the GL context must be current
 * for both and for the destructor. The passes depend on the GL state left by the one before, so
 * their order matters.
 */
#include "engine/gfx/SceneRenderer.h"

// Has the GL header declare the newer entry points, such as glCreateShader, as plain functions; it
// must stand before the include to take effect.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gfx/ViewPoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {

// --- shaders -----------------------------------------------------------------

constexpr const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform float uFogDensity;
out vec3 vNormal;
out vec4 vColor;
out vec3 vAmbient;
out vec3 vFromEye;
out vec4 vLight;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vec3 n = normalize(transpose(inverse(mat3(m))) * aNormal);
  vNormal = n;
  vColor = aColor * iColor;
  // The hemisphere ambient follows the face, which is flat on these models.
  vAmbient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vFromEye = (w.xyz - uEye) * uFogDensity;
  vLight = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

// Lighting per pixel; ambient and the fog's distance come from the vertices
// (the software rasteriser pays for every instruction here, per pixel).
constexpr const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec3 vAmbient;
in vec3 vFromEye;
in vec4 vLight;
uniform vec3 uLightDir;     // the way the light travels
uniform vec3 uLightColor;
uniform int uShadows;       // 0 none, 1 hard, 2 soft
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec3 uFogColor;
out vec4 oColor;
float Lit(float ndl) {
  if (uShadows == 0 || ndl <= 0.0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float ref = p.z - (0.0015 + 0.003 * (1.0 - ndl));
  // Hard: one filtered tap. Soft: four filtered taps half a texel apart.
  if (uShadows == 1) return texture(uShadowMap, vec3(p.xy, ref));
  vec2 o = uShadowTexel * 0.75;
  return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), ref)) +
                 texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), ref)) +
                 texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), ref)) +
                 texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), ref)));
}
void main() {
  vec3 n = gl_FrontFacing ? vNormal : -vNormal;
  float ndl = max(dot(n, -uLightDir), 0.0);
  float lit = mix(1.0, Lit(ndl), uShadowStrength);
  vec3 c = vColor.rgb * (vAmbient + uLightColor * ndl * lit);
  c = mix(c, uFogColor, 1.0 - exp(-dot(vFromEye, vFromEye)));
  oColor = vec4(c, 1.0);
}
)";

// Reads the same vertex and instance locations as the mesh shader, so one vertex array serves both
// passes. The normal and colours are not needed here.
constexpr const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

// Empty because the shadow framebuffer has no colour target; the depth is written without help
// from the shader.
constexpr const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen; the sky's colour by the view ray's height.
constexpr const char* kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  // The far point is linear in the screen position before its divide.
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Upwards the horizon fades into the zenith colour, downwards it reaches the ground colour once
// dir.y is -0.25. The sun is two powers of the same cosine: a tight disc and a wide, faint glow.
constexpr const char* kSkyFs = R"(#version 330 core
in vec4 vFar;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
out vec4 oColor;
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - uEye);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.6)) : mix(uHorizon, uGround, min(-dir.y * 4.0, 1.0));
  float sun = max(dot(dir, -uSunDir), 0.0);
  c += vec3(1.0, 0.9, 0.7) * (pow(sun, 400.0) * 0.8 + pow(sun, 12.0) * 0.12);
  oColor = vec4(c, 1.0);
}
)";

// Spreads the quad along the camera's right and up, so a particle always faces the view. Corners
// run from -0.5 to 0.5, which makes iPosSize.w the full width; vCorner is doubled to run from -1
// to 1.
constexpr const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 p = iPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * iPosSize.w;
  vCorner = aCorner * 2.0;
  vColor = iColor;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

constexpr const char* kParticleFs = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
void main() {
  float r = dot(vCorner, vCorner);
  if (r > 1.0) discard;
  oColor = vec4(vColor.rgb, vColor.a * (1.0 - r) * (1.0 - r));
}
)";

// Beams: unlit, a white-hot core fading to the line's colour at the edges.
constexpr const char* kLineVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aAcross;
uniform mat4 uViewProj;
out vec4 vColor;
out float vAcross;
void main() {
  vColor = aColor;
  vAcross = aAcross;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// vAcross runs from -1 to 1 over the beam's width. The middle is 70% white, the tint is gone
// halfway to the edge, and alpha falls as 1 - a * a: 0.75 at the halfway point, 0 at the edge.
constexpr const char* kLineFs = R"(#version 330 core
in vec4 vColor;
in float vAcross;
out vec4 oColor;
void main() {
  float a = abs(vAcross);
  vec3 c = mix(vColor.rgb, vec3(1.0), (1.0 - smoothstep(0.0, 0.5, a)) * 0.7);
  oColor = vec4(c, vColor.a * (1.0 - a * a));
}
)";

// Returns 0 after logging the driver's message, and the failed shader is already deleted then;
// `what` just names it in the log.
GLuint Compile(GLenum kind, const char* src, const char* what) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(Format("renderer: the {0} shader does not compile: {1}", what, log));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Program(const char* vs, const char* fs, const char* what) {
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  GLuint v = Compile(GL_VERTEX_SHADER, vs, what), f = Compile(GL_FRAGMENT_SHADER, fs, what);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are merely marked here; GL releases them together with the program. Deleting
  // them now leaves the program as the one handle to keep.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(Format("renderer: the {0} shaders do not link: {1}", what, log));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// These setters write to the program in use, so glUseProgram(p) must come first. A name the
// program lacks gives location -1, which GL ignores silently: a misspelt uniform shows up as wrong
// drawing, not as an error.
void SetMat(GLuint p, const char* name, const Mat4& m) {
  glUniformMatrix4fv(glGetUniformLocation(p, name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec(GLuint p, const char* name, const Vec3& v) { glUniform3f(glGetUniformLocation(p, name), v.x, v.y, v.z); }
void SetFloat(GLuint p, const char* name, float v) { glUniform1f(glGetUniformLocation(p, name), v); }
void SetInt(GLuint p, const char* name, int v) { glUniform1i(glGetUniformLocation(p, name), v); }

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// --- scene gathering -----------------------------------------------------------

struct Instance {
  // The struct is uploaded byte for byte: four matrix columns at 0, 16, 32 and 48, then the colour
  // at 64. A change here must be matched in BindInstances and in the shaders' locations 3 to 7.
  Mat4 model;
  Vec4 color;
};

struct GpuMesh {
  // A vao of 0 means nothing has been uploaded yet.
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  // The source mesh's revision at the last upload; a difference makes Of upload again.
  uint64_t revision = 0;
  Vec3 centre{0};  // bounds in the mesh's own space
  Vec3 extents{0};
  float radius = 0;
  // Frame number of the last request through Of, read by Sweep.
  int lastUsed = 0;
};

// Six planes (normal, distance) with the inside positive.
using Frustum = std::array<Vec4, 6>;

// A point is inside when its clip x, y and z lie between -w and w, and each of those limits is the
// sum or difference of two matrix rows. This suits the -1 to 1 depth range of the NO projections
// used here; a 0 to 1 range would need another near plane. It works for the camera's perspective
// and the light's orthographic box alike.
Frustum PlanesOf(const Mat4& m) {
  Frustum f;
  Vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
  f[0] = r3 + r0;
  f[1] = r3 - r0;
  f[2] = r3 + r1;
  f[3] = r3 - r1;
  f[4] = r3 + r2;
  f[5] = r3 - r2;
  // With unit normals the plane equation gives distances in world units, which SphereInside
  // compares with a radius.
  for (Vec4& p : f) p /= glm::length(Vec3(p));
  return f;
}

// Rejects a sphere just when it lies wholly behind one plane. One near a corner of the view may
// pass though it is outside, which costs a draw but hides nothing.
bool SphereInside(const Frustum& f, const Vec3& c, float r) {
  for (const Vec4& p : f)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

// The columns hold the scaled axes, so their lengths are the scales. The largest keeps a bounding
// sphere big enough under uneven scaling: a scale of (2, 1, 3) gives 3.
float MaxScale(const Mat4& m) {
  return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// Stable small hash for the look of a particle (never the game's random numbers).
float Hash01(uint32_t x) {
  // Unsigned overflow wraps and is part of the mixing. The low 24 bits fit a float exactly, so the
  // result covers 0 to 1 with both ends included.
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
}

}  // namespace

// Owns the GL objects and the lists rebuilt for each frame. Batches and huge entries refer to
// GpuMesh objects by address, so those must not move while listed.
struct SceneRenderer::Impl {
  RenderSettings settings;
  GLuint meshProgram = 0, depthProgram = 0, skyProgram = 0, particleProgram = 0, lineProgram = 0;
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  GLuint quadVbo = 0, particleVao = 0, particleVbo = 0;
  GLuint lineVao = 0, lineVbo = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int frame = 0;
  // An unordered_map keeps its elements in place when it grows, which the pointers handed out by
  // Of rely on.
  std::unordered_map<uint64_t, GpuMesh> meshes;  // by the mesh's serial
  std::array<GpuMesh, 6> primitives;             // by PrimitiveType
  std::array<std::unique_ptr<Mesh>, 6> primitiveSource;

  // Runs without a check for Init, since GL skips the name 0 when deleting arrays and buffers.
  ~Impl() {
    for (auto& [k, g] : meshes) Free(g);
    for (GpuMesh& g : primitives) Free(g);
    GLuint programs[] = {meshProgram, depthProgram, skyProgram, particleProgram, lineProgram};
    for (GLuint p : programs)
      if (p) glDeleteProgram(p);
    GLuint vaos[] = {emptyVao, particleVao, lineVao};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[] = {instanceVbo, quadVbo, particleVbo, lineVbo};
    glDeleteBuffers(4, bufs);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
  }

  // Resets the record to its empty state, so a later Of would upload it afresh.
  static void Free(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = {};
  }

  bool Init() {
    meshProgram = Program(kMeshVs, kMeshFs, "mesh");
    depthProgram = Program(kDepthVs, kDepthFs, "shadow");
    skyProgram = Program(kSkyVs, kSkyFs, "sky");
    particleProgram = Program(kParticleVs, kParticleFs, "particle");
    lineProgram = Program(kLineVs, kLineFs, "line");
    // Programs that did build stay in their fields on failure, and the destructor deletes them.
    if (!meshProgram || !depthProgram || !skyProgram || !particleProgram || !lineProgram) return false;
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);

    // Two triangles for one particle, in a buffer that never changes; what differs between
    // particles comes from particleVbo.
    const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &particleVbo);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    for (GLuint a = 1; a <= 2; ++a) {
      glEnableVertexAttribArray(a);
      // Attribute 1 is position and size at byte 0, attribute 2 the colour at byte 16, matching
      // the struct P in Particles. Divisor 1 advances them once per particle instead of once per
      // corner.
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(static_cast<uintptr_t>((a - 1) * 16)));
      glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &lineVao);
    glGenBuffers(1, &lineVbo);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glEnableVertexAttribArray(0);
    // Eight floats to a vertex: position at byte 0, colour at 12, place across the beam at 28.
    // Lines writes them in this order.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(28));
    glBindVertexArray(0);

    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // The floor of 256 is repeated in LightViewProj, ShadowPass and Render; the texel size and
    // viewport there have to agree with this texture.
    int n = std::max(256, settings.shadowMapSize);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, n, n, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of comparing depths instead of a depth, as sampler2DShadow
    // expects. With linear filtering GL may blend neighbouring results, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // The framebuffer has depth alone, so colour drawing and reading are turned off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      Log::Error("renderer: the shadow map cannot be made on this GL");
      return false;
    }
    return true;
  }

  static void Upload(const Mesh& src, GpuMesh& g) {
    const Mesh* m = &src;
    Mesh fixed;
    // The loop below reads a normal for every vertex, so a mesh without a full set gets them
    // computed on a copy; the source is const and stays as it is.
    if (src.normals().size() != src.vertices().size()) {
      fixed.CopyFrom(src);
      fixed.RecalculateNormals();
      m = &fixed;
    }
    const auto& v = m->vertices();
    const auto& n = m->normals();
    const auto& c = m->colors();
    std::vector<float> data;
    data.reserve(v.size() * 10);
    for (size_t i = 0; i < v.size(); ++i) {
      // Vertices past the end of the colour list take the default Color.
      Color k = i < c.size() ? c[i] : Color{};
      data.insert(data.end(), {v[i].x, v[i].y, v[i].z, n[i].x, n[i].y, n[i].z, k.r, k.g, k.b, k.a});
    }
    std::vector<uint32_t> idx(m->triangles().begin(), m->triangles().end());
    // On a repeated upload the names are reused and just their contents are replaced.
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    // The vertex array must be bound before the index buffer, because it remembers that binding;
    // Draw later binds the array alone.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * 4), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 40, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(24));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(idx.size());
    // Taken from the source, not from the copy with computed normals, because Of compares it with
    // the source's revision.
    g.revision = src.revision();
    const Bounds& b = src.bounds();
    g.centre = b.center;
    g.extents = b.extents;
    // The half diagonal of the bounds, which is the radius of a sphere around the whole box.
    g.radius = glm::length(b.extents);
  }

  // Looks the mesh up by serial and uploads it when new or changed. A mesh without triangles gives
  // null, yet its entry stays, so it is not uploaded again until its revision changes.
  GpuMesh* Of(const Mesh& m) {
    GpuMesh& g = meshes[m.serial()];
    if (!g.vao || g.revision != m.revision()) Upload(m, g);
    g.lastUsed = frame;
    return g.indexCount > 0 ? &g : nullptr;
  }

  // Built-in shapes are made on first request and kept for the renderer's life; Sweep does not
  // touch them. None, or a value outside the array, gives null.
  GpuMesh* Of(PrimitiveType p) {
    auto i = static_cast<size_t>(p);
    if (p == PrimitiveType::None || i >= primitives.size()) return nullptr;
    if (!primitives[i].vao) {
      primitiveSource[i] = MakePrimitive(p);
      Upload(*primitiveSource[i], primitives[i]);
    }
    return &primitives[i];
  }

  // Meshes whose objects are gone are let go after a while.
  void Sweep() {
    // Looks every 300 frames, so the wait varies: a mesh last used in frame 299 goes at frame 600,
    // one last used in frame 300 goes at frame 900.
    if (frame % 300 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();)
      if (frame - it->second.lastUsed > 300) {
        // The batch is keyed by the mesh's address, so it has to go before the mesh does;
        // otherwise Gather and ShadowPass would still reach it.
        batches.erase(&it->second);
        Free(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
  }

  struct Batch {
    GpuMesh* mesh;
    std::vector<Instance> casters;  // every instance that can throw a shadow
    std::vector<Instance> visible;  // inside the view, small ones
    std::vector<Instance> large;    // inside the view, drawn after the small ones
  };
  // Inside the view and bigger than kHugeRadius (the ground, the road, long
  // walls): drawn last, smallest first, each on its own.
  struct Huge {
    float radius;
    GpuMesh* mesh;
    Instance inst;
  };
  std::vector<Huge> huge;
  std::unordered_map<GpuMesh*, Batch> batches;

  // Ground that lies flat (roads, sand, floors) shades nothing below it, so
  // it is left out of the shadow map, where it would cover every texel.
  static bool IsFloor(const GpuMesh& g, const Mat4& m) {
    const Vec3& e = g.extents;
    // Half the size of the turned and scaled box along one world axis: the sum of what each of its
    // own axes adds to it.
    auto along = [&](int axis) {
      return std::fabs(m[0][axis]) * e.x + std::fabs(m[1][axis]) * e.y + std::fabs(m[2][axis]) * e.z;
    };
    // Flat means lower than a twentieth of the longer side. Half sizes of 5, 0.1 and 5 count as a
    // floor, as 0.1 is below 0.25; a height of 0.3 does not.
    return along(1) < 0.05f * std::max(along(0), along(2));
  }

  // Beyond this radius an object is drawn after the others: big things
  // (buildings, ground) mostly lie behind small ones, and the depth test then
  // spares their hidden pixels.
  static constexpr float kLargeRadius = 4, kHugeRadius = 40;

  // Files one instance under its mesh, by size, for the passes to come. A null mesh is ignored, so
  // the result of Of can be passed on directly.
  void Add(GpuMesh* g, const Mat4& model, const Color& c, const Frustum& view, RenderStats& stats) {
    if (!g) return;
    Batch& b = batches[g];
    b.mesh = g;
    Instance inst{model, Vec4(c.r, c.g, c.b, c.a)};
    // Done before the view test, because an object outside the view can still throw its shadow
    // into it.
    if (!IsFloor(*g, model)) b.casters.push_back(inst);
    Vec3 centre = Vec3(model * Vec4(g->centre, 1));
    // A radius of 1.5 under a largest scale of 3 becomes 4.5, so that instance goes to the large
    // list.
    float radius = g->radius * MaxScale(model);
    if (!SphereInside(view, centre, radius))
      ++stats.culled;
    else if (radius > kHugeRadius)
      huge.push_back({radius, g, inst});
    else
      (radius > kLargeRadius ? b.large : b.visible).push_back(inst);
  }

  // Rebuilds the lists in an order that matters: renderers come first and fill withMesh and tint,
  // and the colliders then consult both to decide who needs a placeholder.
  void Gather(const World& world, const Frustum& view, RenderStats& stats) {
    // The lists are emptied but the batches kept, so their memory serves again in the next frame.
    for (auto& [k, b] : batches) {
      b.casters.clear();
      b.visible.clear();
      b.large.clear();
    }
    huge.clear();
    // Objects that carry a mesh somewhere in their tree (the object and its ancestors).
    std::unordered_set<const Transform*> withMesh;
    // Climbs until it meets a transform already marked; whatever is above that one was marked by
    // the earlier climb.
    auto mark = [&](const Transform* t) {
      for (; t && withMesh.insert(t).second; t = t->parent()) {
      }
    };
    // A renderer whose filter names no shape lends its colour to the
    // placeholder of the colliders above it.
    std::unordered_map<const Transform*, Color> tint;
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
      if (!r->enabled()) continue;
      auto* f = r->gameObject()->GetComponent<MeshFilter>();
      if (!f) continue;
      Mesh* m = f->sharedMesh();
      // A shared mesh takes precedence over the filter's built-in shape.
      GpuMesh* g = m ? Of(*m) : Of(f->primitive());
      Material* mat = r->material();
      if (!g) {
        // Stops at the first ancestor that already has a tint, so where two renderers share a
        // parent the first one found gives it its colour.
        if (mat)
          for (const Transform* t = r->transform(); t && tint.emplace(t, mat->color()).second; t = t->parent()) {
          }
        continue;
      }
      Add(g, r->transform()->localToWorldMatrix(), mat ? mat->color() : Color{}, view, stats);
      mark(r->transform());
    }
    // Bodies follow their bones' transforms as clips move them; the mesh is
    // drawn rigidly with its object.
    for (SkinnedMeshRenderer* r : world.FindObjectsOfType<SkinnedMeshRenderer>()) {
      if (!r->enabled() || !r->sharedMesh()) continue;
      GpuMesh* g = Of(*r->sharedMesh());
      if (!g) continue;
      Material* mat = r->material();
      Add(g, r->transform()->localToWorldMatrix(), mat ? mat->color() : Color{}, view, stats);
      mark(r->transform());
    }
    // Without this callback colliders are not drawn at all.
    if (!settings.placeholderColor) return;
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
      if (!c->enabled()) continue;
      const Transform* t = c->transform();
      if (withMesh.count(t)) continue;
      // A collider may sit beside the visible model rather than above it; if the body they belong
      // to has a mesh in its tree, no placeholder is wanted.
      if (Rigidbody* body = c->attachedRigidbody(); body && withMesh.count(body->transform())) continue;
      Color col = settings.placeholderColor(c->gameObject()->layer(), c->isTrigger());
      // An alpha of 0 from the callback hides the collider. This is tested before the tint
      // replaces the colour, so a tint cannot bring it back.
      if (col.a <= 0) continue;
      if (auto it = tint.find(t); it != tint.end()) col = it->second;
      ColliderShape s = c->Shape();
      // The shape's centre is in the object's own space, so it is applied before the object's
      // matrix.
      Mat4 m = t->localToWorldMatrix() * glm::translate(Mat4(1), s.center);
      GpuMesh* g = nullptr;
      switch (s.kind) {
        case ColliderShape::Kind::Box:
          m = glm::scale(m, s.size);
          g = Of(PrimitiveType::Cube);
          break;
        case ColliderShape::Kind::Sphere:
          m = glm::scale(m, Vec3(s.radius * 2));
          g = Of(PrimitiveType::Sphere);
          break;
        case ColliderShape::Kind::Capsule: {
          // The built-in capsule stands along Y, 2 high and 1 wide.
          if (s.direction == 0) m = glm::rotate(m, -Math::PI / 2, Vec3(0, 0, 1));
          // The turns carry the capsule's Y axis onto X for direction 0 and onto Z for direction
          // 2. They come before the scale, which thus still works along the capsule's own length.
          if (s.direction == 2) m = glm::rotate(m, Math::PI / 2, Vec3(1, 0, 0));
          // Radius 0.5 and height 3 give a scale of (1, 1.5, 1). A height below the diameter is
          // raised to it, so a height of 0.4 with that radius draws 1 high.
          m = glm::scale(m, Vec3(s.radius * 2, std::max(s.height, s.radius * 2) * 0.5f, s.radius * 2));
          g = Of(PrimitiveType::Capsule);
          break;
        }
        case ColliderShape::Kind::Mesh:
          break;  // terrains bring their own meshes
      }
      if (!g) continue;
      col.a = 1;
      // Add reports culling through the counter alone, so comparing it before and after tells
      // whether this placeholder counts as shown.
      size_t before = stats.culled;
      Add(g, m, col, view, stats);
      if (static_cast<size_t>(stats.culled) == before) ++stats.placeholders;
    }
  }

  // Streams instances into the shared buffer and points the mesh's
  // instance attributes at them.
  void BindInstances(GpuMesh& g, const std::vector<Instance>& inst) {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(Instance)), inst.data(),
                 GL_STREAM_DRAW);
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(3 + a);
      glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(static_cast<uintptr_t>(a * 16)));
      glVertexAttribDivisor(3 + a, 1);
    }
  }

  // Expects the program and its uniforms to be set by the caller, which lets the shadow and main
  // passes share it. Leaves the mesh's vertex array bound.
  void Draw(GpuMesh& g, const std::vector<Instance>& inst) {
    if (inst.empty()) return;
    BindInstances(g, inst);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(inst.size()));
  }

  // An orthographic box along the light over the stretch the camera sees
  // near it (shadows farther away are lost in the fog), snapped to whole
  // texels so that shadows do not crawl as it moves.
  Mat4 LightViewProj(const Vec3& lightDir, const ViewPoint& eye) const {
    constexpr float kHalf = 26, kDepth = 120;
    Vec3 ahead = eye.rotation * Math::Forward;
    // The box reaches 26 units to each side and is centred 20.8 ahead of the eye, so most of it
    // lies in front of the camera.
    Vec3 focus = eye.position + ahead * (kHalf * 0.8f);
    // A light shining nearly straight down would be parallel to Up, and lookAt could not form its
    // axes.
    Vec3 up = std::fabs(lightDir.y) > 0.99f ? Math::Forward : Math::Up;
    // Standing 60 units back along the light with a depth of 120 covers 60 units on either side of
    // the focus.
    Mat4 view = glm::lookAtLH(focus - lightDir * kDepth * 0.5f, focus, up);
    float texel = 2 * kHalf / static_cast<float>(std::max(256, settings.shadowMapSize));
    // Shifts the view so that the world's origin falls on a whole texel. With a 260 texel map a
    // texel is 52 / 260 = 0.2; an origin at x 3.5 leaves 0.1 over and moves to 3.4, which is 17
    // texels.
    Vec4 o = view * Vec4(0, 0, 0, 1);
    Vec3 snap(std::fmod(o.x, texel), std::fmod(o.y, texel), 0);
    view = glm::translate(Mat4(1), -snap) * view;
    return glm::orthoLH_NO(-kHalf, kHalf, -kHalf, kHalf, 0.0f, kDepth) * view;
  }

  // Needs Gather's caster lists for this frame. It leaves its own framebuffer and viewport bound
  // and culling off, and Render sets these again afterwards.
  void ShadowPass(const Mat4& lightViewProj, RenderStats& stats) {
    int n = std::max(256, settings.shadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, n, n);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, so that lit surfaces do not shadow
    // themselves; the mesh shader adds a small bias of its own.
    glPolygonOffset(2.0f, 4.0f);
    glDisable(GL_CULL_FACE);  // thin and open models still cast
    glUseProgram(depthProgram);
    SetMat(depthProgram, "uLightViewProj", lightViewProj);
    Frustum lf = PlanesOf(lightViewProj);
    std::vector<Instance> casters;
    for (auto& [k, b] : batches) {
      casters.clear();
      // Casters were listed regardless of the camera, so they are tested here against the light's
      // box instead.
      for (const Instance& i : b.casters)
        if (SphereInside(lf, Vec3(i.model * Vec4(b.mesh->centre, 1)), b.mesh->radius * MaxScale(i.model)))
          casters.push_back(i);
      stats.shadowCasters += static_cast<int>(casters.size());
      Draw(*b.mesh, casters);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Builds one billboard per live particle, sorted into blended and additive sets. Render must
  // have enabled blending; this method merely picks the blend function.
  void Particles(const World& world, const Mat4& viewProj, const ViewPoint& eye, RenderStats& stats) {
    struct P {
      Vec4 posSize;
      Vec4 color;
    };
    std::vector<P> alpha, add;
    for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
      if (ps->particles().empty()) continue;
      const Color& c = ps->startColor();
      // Keeps the division below valid for a lifetime of 0.
      float life = std::max(ps->startLifetime(), 1e-3f);
      float spread = std::tan(ps->spreadAngle() * 0.5f * Math::Deg2Rad);
      Vec3 fwd = ps->transform()->forward();
      // Any axis not parallel to the direction of travel will do for the cross product, so a steep
      // one uses Right instead of Up.
      Vec3 side = Math::Normalized(Math::Cross(fwd, std::fabs(fwd.y) > 0.9f ? Math::Right : Math::Up));
      Vec3 up = Math::Cross(side, fwd);
      for (const ParticleSystem::Particle& p : ps->particles()) {
        // Age runs from 0 at birth to 1 at the end.
        float age = 1 - std::clamp(p.remainingLifetime / life, 0.0f, 1.0f);
        // Fan particles out from the axis they travel along, by their own seed.
        float a = Hash01(p.seed * 2 + 1) * 2 * Math::PI, r = std::sqrt(Hash01(p.seed * 2 + 2));
        // The sideways shift grows with the distance covered, which opens a cone; the square root
        // above spreads particles evenly over its cross-section rather than crowding the axis. The
        // seed fixes the direction, so a particle does not jump between frames.
        float travelled = Math::Magnitude(p.velocity) * (life - p.remainingLifetime);
        Vec3 offset = (side * std::cos(a) + up * std::sin(a)) * (r * spread * travelled);
        // Grows from 0.6 to 1.4 of the start size over its life, varied by up to a quarter either
        // way by the seed.
        float size = ps->startSize() * (0.6f + 0.8f * age) * (0.75f + 0.5f * Hash01(p.seed * 7 + 3));
        // Starts at 0.2, climbs to 0.9 at age 0.1, then fades evenly: 0.5 at age 0.5 and 0 at the
        // end.
        float fade = (1 - age) * std::min(1.0f, age * 8 + 0.2f);
        P q{Vec4(p.position + offset, size), Vec4(c.r, c.g, c.b, c.a * fade)};
        (ps->additive() ? add : alpha).push_back(q);
      }
    }
    stats.particles = static_cast<int>(alpha.size() + add.size());
    if (alpha.empty() && add.empty()) return;
    glUseProgram(particleProgram);
    SetMat(particleProgram, "uViewProj", viewProj);
    SetVec(particleProgram, "uCamRight", eye.rotation * Math::Right);
    SetVec(particleProgram, "uCamUp", eye.rotation * Math::Up);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    for (auto* set : {&alpha, &add}) {
      if (set->empty()) continue;
      // Additive particles keep the full background and add their light to it, so their order
      // among themselves does not matter.
      glBlendFunc(GL_SRC_ALPHA, set == &add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(set->size() * sizeof(P)), set->data(), GL_STREAM_DRAW);
      glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(set->size()));
    }
  }

  // Turns every line into flat quads, one per pair of neighbouring points, gathered into a single
  // draw call.
  void Lines(const World& world, const Mat4& viewProj, const ViewPoint& eye, RenderStats& stats) {
    std::vector<float> v;
    auto vertex = [&v](const Vec3& p, const Color& c, float across) {
      v.insert(v.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, across});
    };
    for (LineRenderer* lr : world.FindObjectsOfType<LineRenderer>()) {
      if (!lr->enabled() || lr->positionCount() < 2) continue;
      const Transform* t = lr->transform();
      const int n = lr->positionCount();
      for (int i = 0; i + 1 < n; ++i) {
        Vec3 a = lr->GetPosition(i), b = lr->GetPosition(i + 1);
        if (!lr->useWorldSpace()) {
          a = t->TransformPoint(a);
          b = t->TransformPoint(b);
        }
        Vec3 along = b - a;
        // A segment of almost no length has no direction to build a side from.
        if (Math::SqrMagnitude(along) < 1e-10f) continue;
        // The beam's flat side faces the eye.
        Vec3 side = Math::Normalized(Math::Cross(along, eye.position - (a + b) * 0.5f));
        // Counts by point, not by length: with 3 points the segments cover 0 to 0.5 and 0.5 to 1,
        // however long each one is.
        float u0 = static_cast<float>(i) / static_cast<float>(n - 1),
              u1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        auto lerp = [](const Color& x, const Color& y, float k) {
          return Color{x.r + (y.r - x.r) * k, x.g + (y.g - x.g) * k, x.b + (y.b - x.b) * k, x.a + (y.a - x.a) * k};
        };
        Color ca = lerp(lr->startColor(), lr->endColor(), u0), cb = lerp(lr->startColor(), lr->endColor(), u1);
        // Halved because the quad extends to both sides. Widths 0.4 to 0.2 over 3 points give 0.3
        // in the middle, so 0.15 each way.
        float wa = Math::LerpUnclamped(lr->startWidth(), lr->endWidth(), u0) * 0.5f,
              wb = Math::LerpUnclamped(lr->startWidth(), lr->endWidth(), u1) * 0.5f;
        vertex(a - side * wa, ca, -1);
        vertex(b - side * wb, cb, -1);
        vertex(b + side * wb, cb, 1);
        vertex(a - side * wa, ca, -1);
        vertex(b + side * wb, cb, 1);
        vertex(a + side * wa, ca, 1);
        ++stats.lineSegments;
      }
    }
    if (v.empty()) return;
    glUseProgram(lineProgram);
    SetMat(lineProgram, "uViewProj", viewProj);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * 4), v.data(), GL_STREAM_DRAW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Eight floats make a vertex: two segments fill 96 floats, which are 12 vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 8));
  }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(const RenderSettings& settings) {
  // Stored first, because Impl::Init sizes the shadow map from it.
  impl_->settings = settings;
  return impl_->Init();
}

void SceneRenderer::Render(const World& world, int width, int height) {
  Impl& m = *impl_;
  stats_ = {};
  ++m.frame;
  GLint target = 0;
  // Remembers the caller's framebuffer, which the shadow pass replaces, so the scene can also be
  // drawn into an offscreen target.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);

  const ViewPoint eye = ViewPointOf(world);
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  // The camera's placement is inverted to get the view; the projection is left-handed, with depth
  // from -1 to 1 as PlanesOf expects.
  Mat4 view = glm::inverse(glm::translate(Mat4(1), eye.position) * glm::mat4_cast(eye.rotation));
  Mat4 proj = glm::perspectiveLH_NO(eye.fieldOfView * Math::Deg2Rad, aspect, eye.nearClip, eye.farClip);
  Mat4 viewProj = proj * view;

  // The scene's directional light: the first enabled one.
  Vec3 lightDir = Math::Normalized(Vec3(0.3f, -0.8f, 0.5f));
  // These values light the scene when no enabled directional light exists; shadows are then off.
  Vec3 lightColor(1, 0.96f, 0.84f);
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;
  for (Light* l : world.FindObjectsOfType<Light>()) {
    if (!l->enabled() || l->type() != LightType::Directional) continue;
    lightDir = l->transform()->forward();
    lightColor = Rgb(l->color()) * l->intensity();
    shadows = l->shadows();
    shadowStrength = l->shadowStrength();
    break;
  }

  m.Gather(world, PlanesOf(viewProj), stats_);

  // Stays the identity without shadows; the shader then returns before it reads the light
  // position.
  Mat4 lightViewProj(1);
  if (shadows != LightShadows::None) {
    lightViewProj = m.LightViewProj(lightDir, eye);
    m.ShadowPass(lightViewProj, stats_);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Only depth: the sky below fills every pixel the solids leave.
  glClear(GL_DEPTH_BUFFER_BIT);

  const Vec3 zenith(0.30f, 0.52f, 0.85f), horizon(0.80f, 0.84f, 0.86f), ground(0.72f, 0.64f, 0.50f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the engine's meshes wind clockwise seen from the front
  GLuint p = m.meshProgram;
  glUseProgram(p);
  SetMat(p, "uViewProj", viewProj);
  SetMat(p, "uLightViewProj", lightViewProj);
  SetVec(p, "uLightDir", Math::Normalized(lightDir));
  SetVec(p, "uLightColor", lightColor);
  SetVec(p, "uSkyAmbient", Vec3(0.36f, 0.39f, 0.46f));  // vertex stage
  SetVec(p, "uGroundAmbient", Vec3(0.26f, 0.23f, 0.19f));
  // The shader compares with 0, 1 and 2 for none, hard and soft, so the enum's values must keep
  // that order.
  SetInt(p, "uShadows", static_cast<int>(shadows));
  SetFloat(p, "uShadowStrength", shadowStrength);
  float texel = 1.0f / static_cast<float>(std::max(256, m.settings.shadowMapSize));
  glUniform2f(glGetUniformLocation(p, "uShadowTexel"), texel, texel);
  SetVec(p, "uEye", eye.position);
  // Fog takes the horizon's colour, so that distant things melt into the sky behind them.
  SetVec(p, "uFogColor", horizon);
  // The shader squares distance / 260: at 260 units about 63% is fog, at 520 about 98%.
  SetFloat(p, "uFogDensity", 1.0f / 260.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m.shadowTex);
  SetInt(p, "uShadowMap", 0);
  // Near first, so that the depth test spares shading what is hidden.
  auto nearFirst = [&eye](const Instance& x, const Instance& y) {
    // Compares the objects' origins, taken from the matrix's last column; an approximate order is
    // enough, as the depth test settles what is seen.
    return Math::SqrMagnitude(Vec3(x.model[3]) - eye.position) < Math::SqrMagnitude(Vec3(y.model[3]) - eye.position);
  };
  for (auto list : {&Impl::Batch::visible, &Impl::Batch::large})
    for (auto& [k, b] : m.batches) {
      std::vector<Instance>& inst = b.*list;
      if (inst.empty()) continue;
      std::sort(inst.begin(), inst.end(), nearFirst);
      ++stats_.meshDraws;
      stats_.instances += static_cast<int>(inst.size());
      m.Draw(*b.mesh, inst);
    }
  std::sort(m.huge.begin(), m.huge.end(), [](const Impl::Huge& x, const Impl::Huge& y) { return x.radius < y.radius; });
  for (const Impl::Huge& h : m.huge) {
    ++stats_.meshDraws;
    ++stats_.instances;
    m.Draw(*h.mesh, {h.inst});
  }
  // The sky triangle winds the other way and would be culled; the beams' quads may face either way
  // too.
  glDisable(GL_CULL_FACE);

  // The sky last among the solids, where nothing was drawn (it lies on the
  // far plane): the software rasteriser shades only the pixels it shows.
  glDepthFunc(GL_LEQUAL);
  // The sky sits at depth 1, equal to the cleared value, so it needs LEQUAL to pass, and it has no
  // depth worth writing.
  glDepthMask(GL_FALSE);
  glUseProgram(m.skyProgram);
  SetMat(m.skyProgram, "uInvViewProj", glm::inverse(viewProj));
  SetVec(m.skyProgram, "uEye", eye.position);
  SetVec(m.skyProgram, "uZenith", zenith);
  SetVec(m.skyProgram, "uHorizon", horizon);
  SetVec(m.skyProgram, "uGround", ground);
  SetVec(m.skyProgram, "uSunDir", lightDir);
  // The shader makes its corners from gl_VertexID, but a core profile still wants a vertex array
  // bound to draw.
  glBindVertexArray(m.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glDepthFunc(GL_LESS);

  // Transparent effects: tested against the scene's depth, not written to it.
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  m.Particles(world, viewProj, eye, stats_);
  m.Lines(world, viewProj, eye, stats_);
  // glClear obeys the depth mask, and the next frame's shadow pass clears its map before Render
  // sets the mask again.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  // Comes last, when this frame's draws no longer need the mesh records.
  m.Sweep();
}

}  // namespace engine
