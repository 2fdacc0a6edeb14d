#pragma once
// Draws the world cheaply into a 2D draw list: colliders as outlines seen
// through the main camera, then the UI model's texts and images.
#include <functional>

#include "engine/core/Math.h"

struct ImDrawList;

namespace engine {

class World;

class SceneView {
 public:
  void SetLayerColor(std::function<Color(int)> f) { layerColor_ = std::move(f); }
  /// What the frame is cleared to before the outlines.
  Color SkyColor(const World& world) const;
  void DrawScene(const World& world, ImDrawList& draw, float width, float height) const;
  /// Active texts and images at their screen rectangles (origin bottom-left).
  void DrawUi(const World& world, ImDrawList& draw, float height) const;

 private:
  std::function<Color(int)> layerColor_;
};

}  // namespace engine
