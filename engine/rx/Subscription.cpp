/*
 * Ends subscriptions, by hand or when a tied object is gone, and runs their teardowns once. Ties
 * are checked in Alive, which itself disposes when one is missing; RxSystem calls it on tracked
 * states.
 */
#include "engine/rx/Subscription.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/rx/RxSystem.h"

namespace engine::rx {

bool SubscriptionState::Alive() {
  if (disposed_) return false;
  for (const RefBase& t : ties_)
    if (!t.object()) {
      Dispose();
      return false;
    }
  return true;
}

void SubscriptionState::Dispose() {
  if (disposed_) return;
  // Marked and emptied before the teardowns run, so a nested Dispose returns at once and a
  // teardown added meanwhile runs immediately.
  disposed_ = true;
  auto teardowns = std::move(teardowns_);
  teardowns_.clear();
  ties_.clear();
  for (auto& f : teardowns)
    if (f) f();
}

void SubscriptionState::AddTeardown(std::function<void()> f) {
  if (!f) return;
  if (disposed_) {
    f();
    return;
  }
  teardowns_.push_back(std::move(f));
}

void SubscriptionState::TieTo(Object* owner) {
  if (disposed_) return;
  ties_.emplace_back(owner);
}

void Subscription::Dispose() {
  if (s_) s_->Dispose();
}

Subscription& Subscription::AddTo(GameObject* owner) {
  if (!s_ || s_->disposed()) return *this;
  if (!owner) {
    s_->Dispose();  // tied to nothing that lives: ends at once
    return *this;
  }
  s_->TieTo(owner);
  if (World* w = owner->world()) w->System<RxSystem>().Track(s_);
  return *this;
}

Subscription& Subscription::AddTo(Component* owner) { return AddTo(owner ? owner->gameObject() : nullptr); }

void RxSystem::PostUpdate() {
  // The list holds weak pointers, so tracking never prolongs a subscription; Alive may run
  // teardowns here.
  std::erase_if(tracked_, [](const std::weak_ptr<SubscriptionState>& w) {
    auto s = w.lock();
    return !s || !s->Alive();
  });
}

}  // namespace engine::rx
