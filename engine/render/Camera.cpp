/*
 * Finds the main camera and converts between screen pixels and world space. Both conversions use
 * one model: the tangent of half the vertical field of view is the view's half height at depth 1,
 * and the aspect ratio turns that into the half width. They agree as long as transform, field of
 * view and screen size stay the same between calls.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"

namespace engine {

Camera* Camera::main(const World& world) {
  for (GameObject* go : world.FindGameObjectsWithTag("MainCamera")) {
    if (!go->activeInHierarchy()) continue;
    for (Camera* c : go->GetComponents<Camera>())
      if (c->enabled()) return c;
  }
  return nullptr;
}

void Camera::SetFieldOfView(float degrees) {
  if (!Math::IsFinite(degrees)) {
    Log::Error(Format("[Camera.SetFieldOfView] {0}: the field of view must be a finite number", name()));
    return;
  }
  // At 0 the view would have no height, and WorldToScreenPoint divides by it; at 180 the half
  // angle is 90 degrees, where the tangent has no finite value.
  fieldOfView_ = Math::Clamp(degrees, 1e-5f, 179.0f);
}

int Camera::pixelWidth() const { return world()->System<Screen>().width(); }
int Camera::pixelHeight() const { return world()->System<Screen>().height(); }

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Ray Camera::ScreenPointToRay(const Vec3& p) const {
  float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  float halfH = std::tan(fieldOfView_ * 0.5f * Math::Deg2Rad);
  float halfW = halfH * aspect();
  // Direction in the camera's own axes, scaled so that its z is 1.
  Vec3 local((2.0f * p.x / w - 1.0f) * halfW, (2.0f * p.y / h - 1.0f) * halfH, 1.0f);
  Transform* t = transform();
  Vec3 dir = t->TransformDirection(local);
  // The origin uses dir before normalising: its depth is 1, so the scaled point lies on the near
  // plane even away from the centre.
  return {t->position() + dir * nearClipPlane_, Math::Normalized(dir)};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& worldPoint) const {
  Vec3 local = transform()->InverseTransformDirection(worldPoint - transform()->position());
  float halfH = std::tan(fieldOfView_ * 0.5f * Math::Deg2Rad);
  float halfW = halfH * aspect();
  float z = local.z;
  // Keeps the division defined for a point level with the camera. The returned z is the unadjusted
  // one; when it is negative, x and y come out mirrored.
  if (std::fabs(z) < 1e-12f) z = 1e-12f;
  float nx = local.x / (z * halfW), ny = local.y / (z * halfH);
  return {(nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
          (ny + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), local.z};
}

const bool Camera::kRegistered = (Register<Camera, Behaviour>("Camera")
                                      .Field("fieldOfView", &Camera::fieldOfView_)
                                      .Field("nearClipPlane", &Camera::nearClipPlane_)
                                      .Field("farClipPlane", &Camera::farClipPlane_)
                                      .Field("depth", &Camera::depth_)
                                      .Field("backgroundColor", &Camera::backgroundColor_),
                                  true);

}  // namespace engine
