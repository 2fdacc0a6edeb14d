/*
 * Lets a developer pull a physics body about with the mouse. Update reads the input each frame: it
 * lets go, picks through TryPick, and moves target_ to the pointer at the picked distance.
 * FixedUpdate then draws the grabbed point towards target_ in the physics step. The two share
 * body_, whose being set means that a drag is on, and the grab fields, which hold good only while
 * it is.
 */
#include "vantor/Game/DevAids/DragRigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace Vantor::Game::DevAids {
namespace {

// Climbs through the parents, so a part hanging below the tagged object counts as the player too.
bool InPlayer(const engine::GameObject& go) {
  for (engine::Transform* t = go.transform(); t; t = t->parent())
    if (t->gameObject()->CompareTag("Player")) return true;
  return false;
}

}  // namespace

engine::Camera* DragRigidbody::ViewCamera() const {
  if (camera) return camera.get();
  if (auto* own = GetComponent<engine::Camera>(); own && own->isActiveAndEnabled()) return own;
  return engine::Camera::main(*world());
}

bool DragRigidbody::IsDragging() const { return static_cast<bool>(body_); }

void DragRigidbody::Release() { body_ = nullptr; }

void DragRigidbody::OnDisable() { Release(); }

// The two rules stand apart: a kinematic body within the player needs both flags.
bool DragRigidbody::MayDrag(const engine::Rigidbody& body) const {
  if (body.isKinematic && !dragKinematic) return false;
  if (!dragPlayer && InPlayer(*body.gameObject())) return false;
  return true;
}

void DragRigidbody::TryPick(const engine::Camera& cam) {
  const auto& input = world()->System<engine::InputSystem>();
  const engine::Ray ray = cam.ScreenPointToRay(input.mousePosition());
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(*world(), ray.origin, ray.direction, hit, maxDistance, pickLayers,
                                engine::QueryTriggerInteraction::Ignore))
    return;
  engine::Rigidbody* body = hit.rigidbody();
  // A collider without a body ends the pick, even if a body lies behind it on the ray.
  if (!body || !MayDrag(*body)) return;
  body_ = body;
  // Kept in local axes so that the grabbed spot follows the body as it moves and turns.
  grabLocal_ = body->transform()->InverseTransformPoint(hit.point);
  grabDistance_ = hit.distance;
  target_ = hit.point;
}

void DragRigidbody::Update() {
  const auto& input = world()->System<engine::InputSystem>();
  const bool modifier = input.GetKey(modifierKey);
  // Comes before the camera check, so that letting go works without a camera. If the camera goes
  // during a drag, target_ stays where it was and the pull goes on.
  if (body_ && (!modifier || !input.GetMouseButton(mouseButton))) Release();
  engine::Camera* cam = ViewCamera();
  if (!cam || !modifier) return;
  // Only the frame of the press picks, so the modifier must be down by then.
  if (!body_ && input.GetMouseButtonDown(mouseButton)) TryPick(*cam);
  if (body_) target_ = cam->ScreenPointToRay(input.mousePosition()).GetPoint(grabDistance_);
}

void DragRigidbody::FixedUpdate() {
  if (!body_) return;
  engine::Rigidbody& body = *body_;
  if (body.isKinematic) {
    // Forces do not move a kinematic body, so it is shifted by the whole gap between the grabbed
    // point and the target.
    body.MovePosition(body.Position() + (target_ - body.transform()->TransformPoint(grabLocal_)));
    return;
  }
  const engine::Vec3 grab = body.transform()->TransformPoint(grabLocal_);
  // At rest with spring 60, a gap of 0.5 m asks for 30 m/s^2; a gap of 2 m asks for 120, which is
  // scaled down to the default cap of 100 with its direction kept.
  engine::Vec3 accel = spring * (target_ - grab) - damper * body.GetPointVelocity(grab);
  const float size = glm::length(accel);
  if (size > maxAcceleration) accel *= maxAcceleration / size;
  body.WakeUp();
  // Pulling at the grabbed point makes the body swing like a held object;
  // scaling by the mass gives the spring the same feel for every body.
  body.AddForceAtPosition(accel * body.mass, grab);
}

namespace {
const auto kReg = engine::Register<DragRigidbody, engine::Behaviour>("DragRigidbody")
                      .Field("modifierKey", &DragRigidbody::modifierKey)
                      .Field("mouseButton", &DragRigidbody::mouseButton)
                      .Field("spring", &DragRigidbody::spring)
                      .Field("damper", &DragRigidbody::damper)
                      .Field("maxAcceleration", &DragRigidbody::maxAcceleration)
                      .Field("pickLayers", &DragRigidbody::pickLayers)
                      .Field("maxDistance", &DragRigidbody::maxDistance)
                      .Field("dragKinematic", &DragRigidbody::dragKinematic)
                      .Field("dragPlayer", &DragRigidbody::dragPlayer)
                      .Field("camera", &DragRigidbody::camera)
                      .Method("IsDragging", &DragRigidbody::IsDragging)
                      .Method("Release", &DragRigidbody::Release);
}  // namespace

}  // namespace Vantor::Game::DevAids
