/*
 * Builds a drivable car object tree piece by piece and records the messages the car sends when a
 * run ends. The constructor creates the car's parts under construction, sets their components'
 * fields, hooks up one receiver object per message and only then finishes the root, so nothing
 * starts half wired. Each receiver appends a name and the current frame number to the shared log,
 * which tests read after stepping the world. The car keeps pointers into the rig, so the rig has
 * to stay in place while frames run.
 */
#include "CarRig.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/ColliderHit.h"
#include "vantor/Game/Car/FallOutUnder.h"
#include "vantor/Game/Car/SoundsHit.h"
#include "vantor/Game/Car/Wheel.h"

using namespace engine;
using namespace Vantor::Game::Car;

namespace cartest {

size_t MessageLog::Count(const std::string& name) const {
  size_t n = 0;
  for (auto& s : names) n += s == name;
  return n;
}

namespace {
// A null parent makes a root. The position is relative to the parent, and the object stays under
// construction until the constructor finishes the root.
GameObject* Make(World& w, const char* name, GameObject* parent, const Vec3& local, int layer) {
  GameObject* go = w.CreateUnderConstruction(name, parent ? parent->transform() : nullptr);
  go->transform()->SetLocalPosition(local);
  go->SetLayer(layer);
  return go;
}
BoxCollider* Box(GameObject* go, const Vec3& size, bool trigger) {
  auto* b = go->AddComponent<BoxCollider>();
  b->SetSize(size);
  b->SetIsTrigger(trigger);
  return b;
}
}  // namespace

CarRig::CarRig(World& world, Vec3 position, bool withGround, const std::vector<std::string>& emitters)
    : w(world) {
  if (withGround) {
    ground = w.CreateGameObject("ground");
    // The box is 1 thick, so a centre at -0.5 puts the surface at y = 0.
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    Box(ground, Vec3(400, 1, 400), false);
  }

  root = Make(w, "Car", nullptr, position, 9);
  root->SetTag("Player");
  body = root->AddComponent<Rigidbody>();
  body->mass = 1000;
  body->drag = 0.2f;
  car = root->AddComponent<Car>();
  car->centerOfMass = Vec3(0, -0.2f, 0);
  car->maxTorque = 4;
  car->topSpeed = 40;
  car->maxBrakeTorque = 3000;
  // These point at the rig's own members; a copied or moved rig would leave the car sending
  // through the old ones.
  car->_msgHitSave = &hitSave;
  car->_msgHitZoom = &hitZoom;
  car->_msgGameOverShow = &gameOverShow;
  car->_msgButtonPauseHide = &pauseHide;

  GameObject* meshes = Make(w, "WheelTransform", root, Vec3(0), 9);
  GameObject* holders = Make(w, "WheelColliders", root, Vec3(0), 12);
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  // Front wheels come first, at z = 1.3, and left ones have negative x; the i < 2 test below
  // relies on that order.
  const Vec3 at[] = {{-0.85f, 0, 1.3f}, {0.85f, 0, 1.3f}, {-0.85f, 0, -1.3f}, {0.85f, 0, -1.3f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* mesh = Make(w, names[i], meshes, at[i], 9);
    GameObject* go = Make(w, names[i], holders, at[i], 12);
    auto* wc = go->AddComponent<WheelCollider>();
    wc->radius = 0.4f;
    wc->suspensionDistance = 0.3f;
    colliders[i] = wc;
    auto* wheel = go->AddComponent<Wheel>();
    bool front = i < 2;
    wheel->wheelType = front ? Wheel::WheelType::Steer : Wheel::WheelType::Motor;
    wheel->handBreakable = !front;
    wheel->wheelMesh = mesh->transform();
    wheels[i] = wheel;
  }

  Box(Make(w, "ColliderBottom", root, Vec3(0, 0.35f, 0), 9), Vec3(1.8f, 0.4f, 4), false);
  Box(Make(w, "ColliderTop", root, Vec3(0, 0.8f, -0.3f), 9), Vec3(1.6f, 0.5f, 2.4f), false);
  // The trigger spans z 1.9 to 2.2 while the solid bottom box ends at 2.0, so it meets an obstacle
  // 0.2 ahead of the body.
  GameObject* d = Make(w, "Collider To Destroy", root, Vec3(0, 0.55f, 2.05f), 9);
  Box(d, Vec3(1.7f, 0.6f, 0.3f), true);
  destroySensor = d->AddComponent<ColliderHit>();
  GameObject* f = Make(w, "Collider Friction", root, Vec3(0, 0.55f, 0), 9);
  Box(f, Vec3(2.2f, 0.6f, 4.4f), true);
  frictionSensor = f->AddComponent<ColliderHit>();

  Make(w, "sound", root, Vec3(0), 9)->AddComponent<SoundsHit>();
  Make(w, "car", root, Vec3(0), 9);
  Make(w, "knifes", root, Vec3(0), 9);
  GameObject* fall = Make(w, "FallOutUnder", root, Vec3(0), 9);
  for (GameObject* side : {Make(w, "side left", fall, Vec3(-0.9f, 0, -1.3f), 9),
                           Make(w, "side right", fall, Vec3(0.9f, 0, -1.3f), 9)})
    for (const std::string& e : emitters)
      Make(w, e.c_str(), side, Vec3(0), 9)->AddComponent<ParticleSystem>();
  fall->AddComponent<FallOutUnder>();

  Listen(hitSave, "hitSave");
  Listen(hitZoom, "hitZoom");
  Listen(gameOverShow, "gameOverShow");
  Listen(pauseHide, "pauseHide");
  w.FinishConstruction(root);
}

void CarRig::Listen(MsgEvtSend& msg, const char* name) {
  GameObject* go = w.CreateGameObject(std::string("receiver ") + name);
  // Kept inactive until the sender and listener are set, so activation finds the component
  // complete.
  go->SetActive(false);
  auto* answer = go->AddComponent<MsgEvtAnswer>();
  answer->_sender = &msg;
  // Only the pointer to the name is captured, so the text must outlive the receiver; the callers
  // pass string literals.
  answer->onMsgEvent.AddListener([this, name] {
    messages.names.push_back(name);
    messages.frames.push_back(w.time().frameCount);
  });
  go->SetActive(true);
}

GameObject* CarRig::Child(const char* path) const {
  Transform* t = root->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

GameObject* CarRig::AddBlock(const Vec3& position, const Vec3& size, int layer) {
  GameObject* go = w.CreateGameObject(layer == 13 ? "crash block" : "wall");
  go->SetLayer(layer);
  go->transform()->SetPosition(position);
  Box(go, size, false);
  return go;
}

void CarRig::Run(float seconds, float dt) {
  // Adding 0.5 before the cast rounds to the nearest frame count: a quotient of 49.99 gives 50,
  // not 49.
  int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) w.Frame(dt);
}

}  // namespace cartest
