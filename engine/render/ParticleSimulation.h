#pragma once
// Advances every particle system of a world once per frame on game time,
// after Update and the sequences.
#include <vector>

#include "engine/core/World.h"

namespace engine {

class ParticleSystem;

class ParticleSimulation : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  ~ParticleSimulation() override;
  void PostUpdate() override;
  void Add(ParticleSystem* p) { systems_.push_back(p); }
  void Remove(ParticleSystem* p);

 private:
  std::vector<ParticleSystem*> systems_;
};

}  // namespace engine
