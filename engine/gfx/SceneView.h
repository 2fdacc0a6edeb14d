#pragma once
// ImGui-drawn views over the 3D frame: colliders as outlines seen through
// the main camera (the F3 debug view), and the UI model's canvases (images,
// texts in DejaVu Sans, the focused control framed).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class World;
class Image;
class Text;

class SceneView {
 public:
  SceneView() = default;
  ~SceneView();
  SceneView(const SceneView&) = delete;
  SceneView& operator=(const SceneView&) = delete;

  void SetLayerColor(std::function<Color(int)> f) { layerColor_ = std::move(f); }
  /// Adds the text font to ImGui's atlas (before its first frame).
  void LoadFonts();
  void DrawScene(const World& world, ImDrawList& draw, float width, float height) const;
  /// Active images and texts at their screen rectangles (origin bottom-left),
  /// in canvas order, then the focus frame.
  void DrawUi(World& world, ImDrawList& draw, float height) const;

 private:
  ImFont* FontFor(float size) const;
  unsigned TextureOf(World& world, const std::string& file) const;
  void DrawImage(World& world, ImDrawList& draw, const Image& img, float height) const;
  void DrawText(ImDrawList& draw, const Text& t, float height) const;

  std::function<Color(int)> layerColor_;
  std::vector<ImFont*> fonts_;  // smallest first
  // Loaded on first draw: sprite file -> GL texture (0: unreadable), and its size.
  mutable std::map<std::string, unsigned> textures_;
  mutable std::map<unsigned, Vec2> textureSizes_;
};

}  // namespace engine
