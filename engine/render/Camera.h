#pragma once
// A camera: perspective view from its transform (+Z forward). Rays through
// screen points use the Screen model's size, pixels from the bottom-left.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace engine {

class World;

class Camera : public Behaviour {
 public:
  /// The first active, enabled camera on an object tagged "MainCamera", or nullptr.
  static Camera* main(const World& world);

  /// Vertical field of view in degrees.
  float fieldOfView() const { return fieldOfView_; }
  /// Kept within (0, 179]; a value that is not finite is refused with an error.
  void SetFieldOfView(float degrees);
  float nearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float v) { nearClipPlane_ = v; }
  float farClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float v) { farClipPlane_ = v; }
  /// Cameras draw in ascending depth.
  float depth() const { return depth_; }
  void SetDepth(float v) { depth_ = v; }
  const Color& backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  /// The ray from the near plane through a screen point (pixels; z ignored).
  Ray ScreenPointToRay(const Vec3& screenPoint) const;
  Ray ScreenPointToRay(const Vec2& screenPoint) const { return ScreenPointToRay(Vec3(screenPoint, 0)); }
  /// Pixels of a world point, with z its distance in front of the camera
  /// (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;

 private:
  static const bool kRegistered;
  float fieldOfView_ = 60;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000;
  float depth_ = 0;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 1};
};

}  // namespace engine
