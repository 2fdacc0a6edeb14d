#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Mesh;
class MeshFilter;
}  // namespace engine

namespace Vantor::Game {

/// Ripples a grid mesh: every inner vertex rises and falls with smooth noise
/// drifting over time; the border rows and columns stay put.
class FXWave : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  /// The height of an inner vertex at (x, z) at game time t.
  float HeightAt(float x, float z, double t) const;

  float scale = 2;
  float speed = 0.7f;
  engine::Vec2 wawesScale{0.25f, 1.5f};
  /// The grid: vertices per row (x, above 0) and number of rows (y).
  engine::Vec2 border{0};

  std::vector<engine::Vec3> mBaseVercs;
  engine::MeshFilter* mMeshFilter = nullptr;
  engine::Mesh* mMesh = nullptr;

 private:
  // The border rows and columns never move: which vertices do is worked out
  // once, not every frame.
  void FindInnerVertices();
  void Shape(engine::Mesh& m, double t);
  std::vector<size_t> inner_;
};

}  // namespace Vantor::Game
