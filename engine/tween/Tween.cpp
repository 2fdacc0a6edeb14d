/*
 * Runs the timeline behind tween handles. Goto takes an absolute time, delay included, and does
 * what has fallen due: start once, then apply eased progress or drive a sequence's entries, then
 * complete. Copies of a handle share one TweenCore, so a setting made through one is seen by the
 * others. Sequence only builds the entry list; its children get their clock from the parent's
 * Goto.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace detail {

namespace {
// Frame times add up in float steps; a tween that is due within this margin
// counts as due, so it ends in the same frame as an equal timed wait.
constexpr double kEpsilon = 1e-5;
}  // namespace

// Callbacks may capture a handle to this same tween; dropping them breaks that ownership cycle so
// the core can be freed.
void TweenCore::Release() {
  startup = nullptr;
  apply = nullptr;
  onStart = nullptr;
  onComplete = nullptr;
  entries.clear();
}

void TweenCore::Goto(double t) {
  if (Finished()) return;
  if (hasTarget && !target.object()) {
    killed = true;
    Release();
    return;
  }
  elapsed = t;
  if (!started) {
    if (t + kEpsilon < delay) return;
    started = true;
    // The start value is read before onStart runs, so a change made by that callback does not move
    // the start.
    if (startup) apply = startup();
    if (onStart) {
      auto f = onStart;  // the callback may kill this tween
      f();
    }
    if (Finished()) return;
  }
  const double local = t - delay;
  bool done;
  if (isSequence) {
    // Callbacks may change the list: walk by index over what was placed so far.
    for (size_t i = 0, n = entries.size(); i < n && i < entries.size() && !killed; ++i) {
      Entry& e = entries[i];
      if (local + kEpsilon < e.at) continue;
      if (e.tween) {
        // Copied, because callbacks run by the child may clear or regrow entries and leave e
        // dangling.
        auto child = e.tween;
        // A child at 1 with a total of 2 gets 0.5 when local is 1.5, and 2 when local is 4, so a
        // long frame still finishes it.
        if (!child->Finished()) child->Goto(std::clamp(local - e.at, 0.0, child->Total()));
      } else if (!e.fired) {
        // Set before the call, so a callback that completes the sequence through Kill does not
        // fire again.
        e.fired = true;
        auto f = e.callback;
        if (f) f();
      }
    }
    done = local + kEpsilon >= sequenceEnd;
  } else {
    float p = 1;
    if (duration > 0 && local + kEpsilon < duration)
      p = static_cast<float>(std::clamp(local / duration, 0.0, 1.0));
    if (apply) apply(Evaluate(ease, p));
    done = p >= 1;
  }
  if (done && !Finished()) {
    completed = true;
    // Taken out before Release clears it. completed is already set, so a Kill from inside the
    // callback returns at once.
    auto f = std::move(onComplete);
    Release();
    if (f) f();
  }
}

void TweenCore::Kill(bool complete) {
  if (Finished()) return;
  if (complete) Goto(std::max(elapsed, Total()));
  killed = true;
  Release();
}

}  // namespace detail

// --- handle ------------------------------------------------------------------------

Tween& Tween::SetDelay(float seconds) {
  if (core_ && !core_->started && Math::IsFinite(seconds)) core_->delay = std::max(0.f, seconds);
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (core_) core_->unscaled = unscaled;
  return *this;
}
Tween& Tween::OnStart(std::function<void()> f) {
  if (core_ && !core_->Finished()) core_->onStart = std::move(f);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
  if (core_ && !core_->Finished()) core_->onComplete = std::move(f);
  return *this;
}
void Tween::Kill(bool complete) {
  if (core_) core_->Kill(complete);
}
bool Tween::IsActive() const { return core_ && !core_->Finished(); }
bool Tween::IsComplete() const { return core_ && core_->completed; }
float Tween::Duration() const { return core_ ? static_cast<float>(core_->Total() - core_->delay) : 0.f; }
float Tween::Delay() const { return core_ ? core_->delay : 0.f; }

// --- sequence ------------------------------------------------------------------------

bool Sequence::Place(double at, const Tween& t) {
  if (!core_ || !t.core_ || t.core_ == core_) return false;
  detail::TweenCore& child = *t.core_;
  if (child.started || child.nested || child.Finished()) {
    Log::Error("[Sequence] only a tween that has not started can be placed in a sequence");
    return false;
  }
  child.nested = true;
  core_->entries.push_back({at, t.core_, nullptr, false});
  // The child's total is read once, here, so its delay must be set before it is placed.
  core_->sequenceEnd = std::max(core_->sequenceEnd, at + child.Total());
  return true;
}

Sequence& Sequence::Append(const Tween& t) {
  if (core_) {
    // Tweens with totals 1 and 2 land at 0 and 1 and move the end to 3; a Join after them starts
    // at 1.
    double at = core_->sequenceEnd;
    if (Place(at, t)) core_->lastAppendAt = at;
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (core_ && Math::IsFinite(seconds) && seconds > 0) core_->sequenceEnd += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
  if (core_) core_->entries.push_back({core_->sequenceEnd, nullptr, std::move(f), false});
  return *this;
}

Sequence& Sequence::Join(const Tween& t) {
  if (core_) Place(core_->lastAppendAt, t);
  return *this;
}

Sequence& Sequence::Insert(float at, const Tween& t) {
  if (core_ && Math::IsFinite(at)) Place(std::max(0.f, at), t);
  return *this;
}

}  // namespace engine
