#pragma once
// The program around the world: game code asks it to quit, and the front end
// (window or headless driver) ends its loop when it sees the request.
#include "engine/core/World.h"

namespace engine {

class Application : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  static bool QuitRequested(const World& world) {
    const auto* app = world.FindSystem<Application>();
    return app && app->quitRequested();
  }

 private:
  bool quitRequested_ = false;
};

}  // namespace engine
