/*
 * Gathers a side's particle emitters by child name and switches them one at a time. TurnOff
 * reaches only the emitter switched on last, so call it before the next EmissiOn.
 */
#include "vantor/Game/Car/Side.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace Vantor::Game::Car {

Side::Side(engine::Transform* side) : instance_(side) {
  if (!side) return;
  for (engine::Transform* child : side->children()) {
    auto* ps = child->gameObject()->GetComponent<engine::ParticleSystem>();
    if (!ps) continue;
    // Of children sharing a name, the last one is kept.
    elements[child->gameObject()->name()] = ps;
    ps->SetEmissionEnabled(false);
  }
}

void Side::EmissiOn(const std::string& name) {
  auto it = elements.find(name);
  if (it == elements.end() || !it->second) return;
  currentEmiter_ = it->second;
  currentEmiter_->SetEmissionEnabled(true);
}

void Side::TurnOff() {
  if (!currentEmiter_) return;
  currentEmiter_->SetEmissionEnabled(false);
  currentEmiter_ = nullptr;
}

}  // namespace Vantor::Game::Car
