/*
 * Follows a car in two phases that share rotationVector.y: the physics step derives the heading
 * and field of view from the car's body, and LateUpdate eases the camera towards that heading and
 * height.
 */
#include "vantor/Game/MyCamera/CameraCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

using engine::Math::Magnitude;

// Looked up once; without a body FixedUpdate does nothing, while LateUpdate still follows with the
// last heading.
void CameraCar::Start() { carBody = car ? car->gameObject()->GetComponent<engine::Rigidbody>() : nullptr; }

void CameraCar::FixedUpdate() {
  if (!car || !carBody) return;
  engine::Vec3 velocity = carBody->Velocity();
  rotationVector.y = engine::Math::EulerAngleY(car->rotation());
  // The velocity is judged in the car's own axes, and the -0.5 threshold keeps slow backward
  // rolling from flipping the view. The sum may pass 360: 270 becomes 450, the same heading as 90.
  if (rotate && car->InverseTransformDirection(velocity).z < -0.5f) rotationVector.y += 180;
  // With the default values, speed 20 gives 60 + 20 * 0.5 = 70 degrees.
  if (cameraMain) cameraMain->SetFieldOfView(DefaultFOV + Magnitude(velocity) * zoomRacio);
}

void CameraCar::LateUpdate() {
  if (!car || !camTransform) return;
  float dt = time().deltaTime;
  // Covers a share of the remaining angle each frame: damping 3 at a 0.02 s frame closes 6% of it.
  float yaw = engine::Math::LerpAngle(engine::Math::EulerAngleY(camTransform->rotation()), rotationVector.y,
                                      rotationDamping * dt);
  engine::Vec3 target = car->position();
  float y = engine::Math::Lerp(camTransform->position().y, target.y + height, heightDamping * dt);
  engine::Vec3 pos =
      target - (engine::Math::AngleAxis(yaw, engine::Math::Up) * engine::Math::Forward) * distance;
  // The offset behind the car is purely horizontal, so the eased height is put in separately.
  pos.y = y;
  camTransform->SetPosition(pos);
  // Comes after the move, since the aim depends on the new position.
  camTransform->LookAt(target);
}

namespace {
const auto kReg = engine::Register<CameraCar, engine::Behaviour>("CameraCar")
                      .Field("car", &CameraCar::car)
                      .Field("distance", &CameraCar::distance)
                      .Field("height", &CameraCar::height)
                      .Field("rotationDamping", &CameraCar::rotationDamping)
                      .Field("heightDamping", &CameraCar::heightDamping)
                      .Field("zoomRacio", &CameraCar::zoomRacio)
                      .Field("DefaultFOV", &CameraCar::DefaultFOV)
                      .Field("rotate", &CameraCar::rotate)
                      .Field("camTransform", &CameraCar::camTransform)
                      .Field("cameraMain", &CameraCar::cameraMain)
                      .Field("rotationVector", &CameraCar::rotationVector);
}  // namespace
