#pragma once
// A scene light. The renderer reads it; the game switches its shadows.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
 public:
  LightType type() const { return type_; }
  void SetType(LightType t) { type_ = t; }
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  float intensity() const { return intensity_; }
  void SetIntensity(float v) { intensity_ = v < 0 ? 0 : v; }
  /// Reach of point and spot lights.
  float range() const { return range_; }
  void SetRange(float v) { range_ = v < 0 ? 0 : v; }
  /// Full cone angle of a spot light, degrees.
  float spotAngle() const { return spotAngle_; }
  void SetSpotAngle(float v) { spotAngle_ = Math::Clamp(v, 1, 179); }
  LightShadows shadows() const { return shadows_; }
  void SetShadows(LightShadows s) { shadows_ = s; }
  /// 0..1.
  float shadowStrength() const { return shadowStrength_; }
  void SetShadowStrength(float v) { shadowStrength_ = Math::Clamp01(v); }

 private:
  static const bool kRegistered;
  LightType type_ = LightType::Directional;
  Color color_{1, 0.96f, 0.84f, 1};
  float intensity_ = 1;
  float range_ = 10;
  float spotAngle_ = 30;
  LightShadows shadows_ = LightShadows::None;
  float shadowStrength_ = 1;
};

}  // namespace engine
