#pragma once
// A named image asset: a texture and the rectangle of it that the sprite
// shows (pixels). UI images and sprite renderers draw it.
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

class Sprite : public Asset {
 public:
  Sprite();
  explicit Sprite(std::string name);

  /// The texture's asset name.
  const std::string& texture() const { return texture_; }
  void SetTexture(std::string t) { texture_ = std::move(t); }
  /// x, y, width, height in pixels of the texture.
  const Vec4& rect() const { return rect_; }
  void SetRect(const Vec4& r) { rect_ = r; }
  /// Pixels per world unit when drawn in the scene.
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  void SetPixelsPerUnit(float v) { pixelsPerUnit_ = v > 0 ? v : pixelsPerUnit_; }

 private:
  static const bool kRegistered;
  std::string texture_;
  Vec4 rect_{0, 0, 0, 0};
  float pixelsPerUnit_ = 100;
};

}  // namespace engine
