/*
 * Switches between numbered blades, with the child's name serving as its number. Awake collects
 * the blades and leaves none active; SetActiveKnife then moves currentKnife, which activeKnife
 * reads back.
 */
#include "vantor/Game/Car/Knifes/Knifes.h"

#include <charconv>
#include <string>

#include "engine/core/Register.h"

namespace Vantor::Game::Car::Knifes {

void Knifes::Awake() {
  knifes.clear();
  int count = transform()->childCount();
  // The bound is inclusive, so children numbered from 1 are found as well: two children "1" and
  // "2" give count 2.
  for (int i = 0; i <= count; ++i)
    if (engine::Transform* t = transform()->Find(std::to_string(i)))
      if (auto* k = t->gameObject()->GetComponent<UnitKnife>()) knifes.emplace_back(k);
  // Clearing the list invalidated the old iterator, so it must be reset.
  currentKnife = knifes.end();
}

int Knifes::activeKnife() const {
  if (currentKnife == knifes.end() || !*currentKnife) return -1;
  const std::string& n = (*currentKnife)->name();
  int value = -1;
  // A name that does not start with a number leaves value at -1.
  std::from_chars(n.data(), n.data() + n.size(), value);
  return value;
}

void Knifes::SetActiveKnife(int n) {
  std::string wanted = std::to_string(n);
  for (auto it = knifes.begin(); it != knifes.end(); ++it) {
    if (!*it || (*it)->name() != wanted) continue;
    // The old blade goes off before the new one goes on; in reverse, choosing the active blade
    // again would leave it off.
    if (currentKnife != knifes.end() && *currentKnife) (*currentKnife)->SetActiveKnife(false);
    currentKnife = it;
    (*it)->SetActiveKnife(true);
    return;
  }
}

namespace {
const auto kReg = engine::Register<Knifes, engine::Behaviour>("Knifes")
                      .Method("SetActiveKnife", &Knifes::SetActiveKnife)
                      .Method("ActiveKnife0", &Knifes::ActiveKnife0)
                      .Method("ActiveKnife1", &Knifes::ActiveKnife1);
}  // namespace

}  // namespace Vantor::Game::Car::Knifes
