#pragma once
// The 3D pass of the window: draws the render model of a world with OpenGL
// 3.3 core into the bound framebuffer. Order: shadow map (when the scene's
// directional light casts shadows), opaque meshes (instanced per mesh,
// culled against the view), the sky behind them, particles as camera-facing
// billboards, line renderers as beams. Objects with colliders but no renderer anywhere in
// their tree are drawn from their colliders as solid placeholders.
// GL stays inside SceneRenderer.cpp; it needs a current GL context.
#include <functional>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class World;

struct RenderSettings {
  /// Colour of a collider placeholder on a layer; alpha 0 leaves it out.
  std::function<Color(int layer, bool isTrigger)> placeholderColor;
  /// Shadow-map side in texels.
  int shadowMapSize = 1024;
};

/// What the last frame drew (for tests and the benchmark).
struct RenderStats {
  int meshDraws = 0;        ///< instanced draw calls of the colour pass
  int instances = 0;        ///< mesh instances drawn in the colour pass
  int culled = 0;           ///< mesh instances outside the view
  int shadowCasters = 0;    ///< instances drawn into the shadow map (0: no shadows)
  int particles = 0;
  int lineSegments = 0;
  int placeholders = 0;     ///< collider stand-ins among the instances
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Compiles the shaders and makes the buffers; false (logged) when the context cannot.
  bool Init(const RenderSettings& settings);
  /// Draws the world as seen by its main camera into a width x height viewport.
  void Render(const World& world, int width, int height);
  const RenderStats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

}  // namespace engine
