/*
 * Fills a ring around this object with zombies once the level's props have settled, and keeps
 * refilling it. StartUp polls the props, spawns a first wave and hands over to DeployZombies,
 * which loops without end. Both go through PutNewZombie, which keeps the cap; the list zombiesPut
 * is the shared count, and OnZombieHasDeath shortens it.
 */
#include "vantor/Game/Car/DeployZombie/DeplayZombie.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/Enemy/Zombie/ZombieEnemy.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/PuttRandomly/PuttRandomly.h"
#include "vantor/Game/SimplePlacer/SimplePlacer.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::Car::DeployZombie {

// PutNewZombie tests only y, against -9900, so this y must stay below that limit; accepted spots
// have y 0.
const engine::Vec3 DeplayZombie::kRejected{-9999, -9999, -9999};

void DeplayZombie::Start() { StartCoroutine(StartUp()); }

engine::Co DeplayZombie::StartUp() {
  co_await engine::Seconds(1);
  auto putters = world()->FindObjectsOfType<PuttRandomly::PuttRandomly>();
  auto placers = world()->FindObjectsOfType<SimplePlacer::SimplePlacer>();
  // Held as Refs because the wait spans many frames: a placer that is gone by then reads as null
  // and no longer holds up the start.
  std::vector<engine::Ref<PuttRandomly::PuttRandomly>> p1(putters.begin(), putters.end());
  std::vector<engine::Ref<SimplePlacer::SimplePlacer>> p2(placers.begin(), placers.end());
  for (;;) {
    bool pending = false;
    for (auto& p : p1)
      if (p && !p->isArrangeDone()) pending = true;
    if (!pending)
      for (auto& p : p2)
        if (p && !p->isArrangeDone()) pending = true;
    // The wait comes before the exit test, so spawning begins two seconds after all placers were
    // seen done, and three seconds after Start at the earliest.
    co_await engine::Seconds(2);
    if (!pending) break;
  }
  // A rejected spot uses up its try, so the first wave can be smaller than maxZombiesPut;
  // DeployZombies makes up the rest.
  for (int i = 0; i < maxZombiesPut; ++i) PutNewZombie();
  StartCoroutine(DeployZombies());
}

engine::Co DeplayZombie::DeployZombies() {
  for (;;) {
    PutNewZombie();
    co_await engine::Seconds(DEPLOY_TIME);
  }
}

void DeplayZombie::PutNewZombie() {
  // A zombie destroyed without its death report would hold its place for
  // good and the ring would slowly empty; dead entries are let go instead.
  zombiesPut.remove_if([](const engine::Ref<Enemy::Zombie::ZombieEnemy>& z) { return !z; });
  if (static_cast<int>(zombiesPut.size()) >= maxZombiesPut) return;
  // The spot is drawn before the template, and a rejected spot draws no
  // template, so seeded runs keep their order of draws.
  engine::Vec3 pos = PositionZombie();
  if (pos.y <= -9900) return;
  Enemy::Zombie::ZombieEnemy* tmpl = RandomZombie();
  if (!tmpl) return;
  auto* z = world()->Instantiate(*tmpl, pos, engine::Math::Identity);
  if (!z) return;
  z->SetWhoCallToLive(gameObject());
  z->MakeRandomRotation();
  zombiesPut.emplace_back(z);
}

void DeplayZombie::OnZombieHasDeath(engine::Object* enemy) {
  if (!enemy) return;
  zombiesPut.remove_if([enemy](const engine::Ref<Enemy::Zombie::ZombieEnemy>& z) {
    return static_cast<engine::Object*>(z.get()) == enemy;
  });
}

Enemy::Zombie::ZombieEnemy* DeplayZombie::RandomZombie() const {
  if (zombies.empty()) return nullptr;
  return zombies[static_cast<size_t>(Utils::RandomRange(0, static_cast<int>(zombies.size()) - 1))].get();
}

engine::Vec3 DeplayZombie::PositionZombie() const {
  float angle = static_cast<float>(Utils::RandomRange(-360, 360));
  // With discardRay 5 and RADIUS_ZONE 2 the distance lies between 5 and 10.
  float distance = Utils::RandomRange(discardRay, discardRay * RADIUS_ZONE);
  engine::Vec3 base = transform()->position();
  base.y = 0;
  engine::Vec3 candidate =
      engine::Math::AngleAxis(angle, engine::Math::Up) * (engine::Math::Forward * distance) + base;
  candidate.y = 0;
  int mask = LayersManager::LAYER_MASK_NO_ZOMBIE_AREA | LayersManager::LAYER_MASK_ENVIRONMENT_CRASH |
             LayersManager::LAYER_MASK_ENVIRONMENT_STATIC;
  auto& physics = world()->System<engine::PhysicsWorld>();
  // The ray falls from 100 above the spot, and a hit on a masked layer rejects it. There is one
  // try per call; the next one comes with the next PutNewZombie.
  if (physics.Raycast(candidate + engine::Vec3(0, 100, 0), engine::Vec3(0, -1, 0), 4000, mask))
    return kRejected;
  return candidate;
}

namespace {
const auto kReg = engine::Register<DeplayZombie, engine::Behaviour>("DeplayZombie")
                      .Field("discardRay", &DeplayZombie::discardRay)
                      .Field("maxZombiesPut", &DeplayZombie::maxZombiesPut)
                      .Field("zombies", &DeplayZombie::zombies)
                      .Message("OnZombieHasDeath", &DeplayZombie::OnZombieHasDeath)
                      .Method("PutNewZombie", &DeplayZombie::PutNewZombie);
}  // namespace

}  // namespace Vantor::Game::Car::DeployZombie
