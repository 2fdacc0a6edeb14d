/*
 * Keeps the sprite to show, its tint and two flip flags as plain state on top of the materials
 * held by Renderer; setters only store, so whatever draws has to read the values back.
 */
#pragma once
// Draws a sprite in the scene, tinted by a colour.
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  Sprite* sprite() const { return sprite_.get(); }
  void SetSprite(Sprite* s) { sprite_ = s; }
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool v) { flipX_ = v; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool v) { flipY_ = v; }

 private:
  static const bool kRegistered;
  Ref<Sprite> sprite_;
  Color color_;
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace engine
