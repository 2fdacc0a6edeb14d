/*
 * Picks where a frame is seen from: the main camera, else a spot behind the object tagged Player,
 * else the ViewPoint defaults.
 */
#include "engine/gfx/ViewPoint.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {

ViewPoint ViewPointOf(const World& world) {
  ViewPoint v;
  if (Camera* cam = Camera::main(world)) {
    v.position = cam->transform()->position();
    v.rotation = cam->transform()->rotation();
    v.fieldOfView = cam->fieldOfView();
    v.nearClip = std::max(cam->nearClipPlane(), 0.01f);
    // Keeps far beyond near: near 5 with far 3 gives far 6.
    v.farClip = std::max(cam->farClipPlane(), v.nearClip + 1);
  } else if (GameObject* player = world.FindWithTag("Player")) {
    Transform* t = player->transform();
    Vec3 flat = t->forward();
    flat.y = 0;
    // Looking straight up or down leaves no horizontal part to normalise.
    if (Math::Magnitude(flat) < 1e-3f) flat = Math::Forward;
    flat = Math::Normalized(flat);
    v.position = t->position() - flat * 12.0f + Vec3(0, 6, 0);
    v.rotation = Math::LookRotation(t->position() - v.position);
  }
  return v;
}

}  // namespace engine
