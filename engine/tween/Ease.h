#pragma once

namespace engine {

/// Easing curves for tweens: t in [0, 1] to progress in [0, 1].
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
};

/// What a tween uses when no ease is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Progress along the curve; t is clamped to [0, 1], the ends are exact.
float Evaluate(Ease ease, float t);

}  // namespace engine
