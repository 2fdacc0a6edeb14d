#pragma once
// A player car built in code with the child structure the car expects, on a
// flat ground, for tests that need the car's parts but not the content files.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "vantor/MsgEvtAnswer.h"
#include "vantor/MsgEvtSend.h"

namespace engine {
class BoxCollider;
class Rigidbody;
class WheelCollider;
}  // namespace engine
namespace Vantor::Game::Car {
class Car;
class ColliderHit;
class Wheel;
}  // namespace Vantor::Game::Car

namespace cartest {

/// Records the game-over messages with the frame they arrived in.
struct MessageLog {
  std::vector<std::string> names;
  std::vector<uint64_t> frames;
  size_t Count(const std::string& name) const;
};

struct CarRig {
  /// `emitters`: particle emitters by name under each of the car's sides.
  explicit CarRig(engine::World& world, engine::Vec3 position = engine::Vec3(0, 0.7f, 0),
                  bool withGround = true, const std::vector<std::string>& emitters = {});

  engine::World& w;
  engine::GameObject* root = nullptr;
  Vantor::Game::Car::Car* car = nullptr;
  engine::Rigidbody* body = nullptr;
  Vantor::Game::Car::Wheel* wheels[4] = {};
  engine::WheelCollider* colliders[4] = {};
  Vantor::Game::Car::ColliderHit* destroySensor = nullptr;
  Vantor::Game::Car::ColliderHit* frictionSensor = nullptr;
  engine::GameObject* ground = nullptr;

  MsgEvtSend hitSave, hitZoom, gameOverShow, pauseHide;
  MessageLog messages;

  engine::GameObject* Child(const char* path) const;
  /// A static box (layer 10) or crashable box (layer 13) at a position.
  engine::GameObject* AddBlock(const engine::Vec3& position, const engine::Vec3& size, int layer);
  /// Runs frames of dt seconds.
  void Run(float seconds, float dt = 0.02f);

 private:
  void Listen(MsgEvtSend& msg, const char* name);
};

}  // namespace cartest
