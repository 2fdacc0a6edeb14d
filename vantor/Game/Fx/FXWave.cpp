#include "vantor/Game/Fx/FXWave.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace Vantor::Game {

void FXWave::Start() {
  mMeshFilter = GetComponent<engine::MeshFilter>();
  if (border.x <= 0) {
    engine::Log::Error(
        engine::Format("[{0}:FXWave] border.x must be above 0; the surface stays still", name()));
    mMeshFilter = nullptr;
    return;
  }
  if (!mMeshFilter) return;
  mMesh = mMeshFilter->mesh();
  mBaseVercs = mMesh->vertices();
  FindInnerVertices();
}

float FXWave::HeightAt(float x, float z, double t) const {
  float drift = static_cast<float>(t) * speed;
  return scale *
         engine::PerlinNoise(drift + 0.1365143f + x * wawesScale.x, drift + 1.21688f + z * wawesScale.y);
}

void FXWave::Update() {
  if (!mMesh) return;
  // The surface is worked out when something reads the mesh (drawing does),
  // not every frame: heights depend only on the game time, so a later
  // shaping from this frame's time gives the same surface.
  const double t = time().time;
  mMesh->SetPendingUpdate([this, t](engine::Mesh& m) { Shape(m, t); });
}

void FXWave::OnDisable() {
  // The pending shaping reads this component: settle it while it exists.
  if (mMesh) mMesh->ApplyPendingUpdate();
}

void FXWave::Shape(engine::Mesh& m, double t) {
  for (size_t i : inner_) {
    engine::Vec3& v = mBaseVercs[i];
    v.y = HeightAt(v.x, v.z, t);
  }
  m.SetVertices(mBaseVercs);
  m.RecalculateNormals();
  m.RecalculateBounds();
}

void FXWave::FindInnerVertices() {
  const float columns = border.x;
  const int lastRow = static_cast<int>(border.y) - 1;
  inner_.clear();
  for (size_t i = 0; i < mBaseVercs.size(); ++i) {
    int k = static_cast<int>(i) + 1;  // vertices count from 1
    int r = static_cast<int>(std::floor(static_cast<float>(k - 1) / columns));
    int c = k - static_cast<int>(std::floor(columns * static_cast<float>(r)));
    if (r == 0 || r == lastRow || c == 1 || c == static_cast<int>(columns)) continue;
    inner_.push_back(i);
  }
}

namespace {
const auto kReg = engine::Register<FXWave, engine::Behaviour>("FXWave")
                      .Field("scale", &FXWave::scale)
                      .Field("speed", &FXWave::speed)
                      .Field("wawesScale", &FXWave::wawesScale)
                      .Field("border", &FXWave::border);
}

}  // namespace Vantor::Game
