#pragma once
// Handles of tweens: timed changes of a value from where it stands when the
// tween starts (after its delay) to an end value, along an ease curve. The
// tween system steps them after Update (frame step 6) on game time, or on
// unscaled time when asked, so they run while the game is paused. A tween's
// clock starts in the frame it is made and advances from the next frame on.
// A tween dies quietly with its target. Handles are cheap to copy; an empty
// handle (a tween that could not be made) ignores every call.
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

class World;
namespace detail {
struct TweenCore;
}

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  /// Seconds before the tween starts (ignored once started).
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  /// Runs on unscaled time (frame time before the time scale).
  Tween& SetUnscaled(bool unscaled = true);
  /// Called when the delay is over, before the first change.
  Tween& OnStart(std::function<void()> f);
  /// Called once the end value is set.
  Tween& OnComplete(std::function<void()> f);
  /// Stops the tween where it stands; with `complete` it first jumps to the end
  /// (and calls OnStart and OnComplete as due).
  void Kill(bool complete = false);

  /// Made, not finished and not killed.
  bool IsActive() const;
  bool IsComplete() const;
  float Duration() const;
  float Delay() const;
  explicit operator bool() const { return static_cast<bool>(core_); }

 protected:
  friend class Sequence;
  std::shared_ptr<detail::TweenCore> core_;
};

/// Tweens and callbacks placed on one timeline and played as one tween.
/// A tween placed in a sequence is driven only by it.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

  /// After everything placed so far.
  Sequence& Append(const Tween& t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> f);
  /// At the same time as the last appended tween.
  Sequence& Join(const Tween& t);
  Sequence& Insert(float at, const Tween& t);

 private:
  bool Place(double at, const Tween& t);
};

}  // namespace engine
