/*
 * Gives each test a World of its own, since the test framework builds a new fixture object for
 * every test. Scenes grow in layers: Object creates and places a game object, Box and Sphere add a
 * collider to one, and Body turns a collider's object into a rigid body. Colliders left without
 * Body stay static. Nothing is simulated until Steps runs frames of one fixed time step each.
 */
#pragma once
// A world with a physics module and helpers that build small scenes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

class PhysicsTest : public ::testing::Test {
 public:
  World world;
  // Must stay declared below world: members are initialised in declaration order, and this
  // reference comes out of it.
  PhysicsWorld& physics = world.System<PhysicsWorld>();

  GameObject* Object(const std::string& name, const Vec3& pos, int layer = 0, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    return go;
  }
  BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(1), int layer = 0,
                   bool trigger = false) {
    GameObject* go = Object(name, pos, layer);
    auto* c = go->AddComponent<BoxCollider>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return c;
  }
  SphereCollider* Sphere(const std::string& name, const Vec3& pos, float radius = 0.5f, int layer = 0,
                         bool trigger = false) {
    GameObject* go = Object(name, pos, layer);
    auto* c = go->AddComponent<SphereCollider>();
    c->SetRadius(radius);
    c->SetIsTrigger(trigger);
    return c;
  }
  /// A static slab whose top is at y = 0.
  BoxCollider* Ground(float extent = 200, int layer = 0) {
    return Box("Ground", Vec3(0, -0.5f, 0), Vec3(extent, 1, extent), layer);
  }
  Rigidbody* Body(Component* c, float mass = 1) {
    auto* rb = c->gameObject()->AddComponent<Rigidbody>();
    rb->mass = mass;
    return rb;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(Time::kFixedDeltaTime);
  }
};

}  // namespace physics_test
