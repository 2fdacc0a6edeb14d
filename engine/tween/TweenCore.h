#pragma once
// The state of one running tween or sequence (shared by its handles and the
// tween system). Internal to engine/tween.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class World;

namespace detail {

struct TweenCore {
  World* world = nullptr;
  RefBase target;  ///< the tween dies quietly with its target
  bool hasTarget = false;
  float delay = 0;
  float duration = 0;
  Ease ease = kDefaultEase;
  bool unscaled = false;
  double elapsed = 0;  ///< since the clock started, delay included
  uint64_t createdFrame = 0;
  bool started = false;
  bool completed = false;
  bool killed = false;
  bool nested = false;  ///< part of a sequence, which drives it

  /// Reads the start value when the tween starts and returns the writer of
  /// eased progress.
  std::function<std::function<void(float)>()> startup;
  std::function<void(float)> apply;
  std::function<void()> onStart;
  std::function<void()> onComplete;

  // Sequences.
  struct Entry {
    double at = 0;
    std::shared_ptr<TweenCore> tween;  ///< or a callback
    std::function<void()> callback;
    bool fired = false;
  };
  bool isSequence = false;
  std::vector<Entry> entries;
  double sequenceEnd = 0;
  double lastAppendAt = 0;

  double Total() const { return delay + (isSequence ? sequenceEnd : duration); }
  bool Finished() const { return completed || killed; }
  /// Moves the clock to `t`; runs start, apply and completion as they fall due.
  void Goto(double t);
  void Kill(bool complete);
  void Release();
};

}  // namespace detail
}  // namespace engine
