/*
 * Computes easing curves from integer powers. Evaluate settles both ends first, so the helpers
 * only see t strictly between 0 and 1.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Math.h"

namespace engine {
namespace {
float InPow(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
float OutPow(float t, int n) { return 1 - InPow(1 - t, n); }
// Two mirrored halves that meet at 0.5: with n = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float InOutPow(float t, int n) { return t < 0.5f ? InPow(2 * t, n) / 2 : 1 - InPow(2 - 2 * t, n) / 2; }
}  // namespace

float Evaluate(Ease ease, float t) {
  t = Math::Clamp01(t);
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return InPow(t, 2);
    case Ease::OutQuad:
      return OutPow(t, 2);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return InPow(t, 3);
    case Ease::OutCubic:
      return OutPow(t, 3);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return InPow(t, 4);
    case Ease::OutQuart:
      return OutPow(t, 4);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
  }
  return t;
}

}  // namespace engine
