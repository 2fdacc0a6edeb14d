/*
 * Steps the enabled particle systems from a list of pointers it doesn't own.
 */
#include "engine/render/ParticleSimulation.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"

namespace engine {

ParticleSimulation::~ParticleSimulation() {
  // Systems that outlive the simulation must not call Remove on it from their destructors.
  for (ParticleSystem* p : systems_) p->simulation_ = nullptr;
}

void ParticleSimulation::Remove(ParticleSystem* p) {
  auto it = std::find(systems_.begin(), systems_.end(), p);
  if (it != systems_.end()) systems_.erase(it);
}

void ParticleSimulation::PostUpdate() {
  float dt = world().time().deltaTime;
  for (ParticleSystem* p : systems_)
    if (p->isActiveAndEnabled()) p->Step(dt);
}

}  // namespace engine
