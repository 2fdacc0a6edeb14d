#pragma once
// The ears of the scene (on the camera). Its overall volume scales every
// sound of the world.
#include "engine/core/Behaviour.h"

namespace engine {

class World;

class AudioListener : public Behaviour {
 public:
  static float volume(World& world);
  /// Clamped to 0..1.
  static void SetVolume(World& world, float v);

 private:
  static const bool kRegistered;
};

}  // namespace engine
