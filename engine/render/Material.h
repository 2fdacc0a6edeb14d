#pragma once
// A material asset: a colour and a texture name. Renderers share material
// assets; swapping one on a renderer changes only that renderer.
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

class Material : public Asset {
 public:
  Material();
  explicit Material(std::string name, const Color& color = {});

  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  /// The texture's asset name; empty for none.
  const std::string& texture() const { return texture_; }
  void SetTexture(std::string t) { texture_ = std::move(t); }

 private:
  static const bool kRegistered;
  Color color_;
  std::string texture_;
};

}  // namespace engine
