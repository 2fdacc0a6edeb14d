#pragma once
#include <cstdint>

namespace engine {

/// The world's clock for the current frame.
struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;  ///< the 50 Hz physics step
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  float deltaTime = 0;  ///< scaled; the fixed step inside FixedUpdate
  float unscaledDeltaTime = 0;
  double time = 0;  ///< game time (scaled)
  double unscaledTime = 0;
  double fixedTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = kFixedDeltaTime;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
