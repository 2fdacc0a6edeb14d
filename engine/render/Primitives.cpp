#include "engine/render/Primitives.h"

#include <cmath>
#include <tuple>

#include "engine/core/Register.h"

namespace engine {
namespace {

const auto& kPrimitiveType = RegisterEnum<PrimitiveType>(
    "PrimitiveType",
    {{"None", 0}, {"Cube", 1}, {"Sphere", 2}, {"Capsule", 3}, {"Cylinder", 4}, {"Plane", 5}});

struct Builder {
  std::vector<Vec3> v, n;
  std::vector<Vec2> uv;
  std::vector<int> t;

  int Add(const Vec3& p, const Vec3& normal, const Vec2& st) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(st);
    return static_cast<int>(v.size()) - 1;
  }
  // Clockwise seen from the front, as the engine's meshes wind.
  void Quad(int a, int b, int c, int d) { t.insert(t.end(), {a, b, c, a, c, d}); }

  std::unique_ptr<Mesh> Finish(const char* name) {
    auto m = std::make_unique<Mesh>(name);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(t));
    return m;
  }
};

// A ring-by-ring surface of revolution about Y: profile(i) gives radius and
// height of ring i, normal(i) the profile's outward normal in (r, y).
template <class Profile>
void Revolve(Builder& b, int rings, int segments, Profile profile) {
  int first = static_cast<int>(b.v.size());
  for (int i = 0; i <= rings; ++i) {
    auto [r, y, nr, ny] = profile(i);
    for (int s = 0; s <= segments; ++s) {
      float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * Math::PI;
      Vec3 dir(std::sin(a), 0, std::cos(a));
      b.Add(Vec3(dir.x * r, y, dir.z * r), Math::Normalized(Vec3(dir.x * nr, ny, dir.z * nr)),
            Vec2(static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(i) / rings));
    }
  }
  const int row = segments + 1;
  // Rings run from the bottom up and segments turn from +Z towards +X.
  for (int i = 0; i < rings; ++i)
    for (int s = 0; s < segments; ++s) {
      int a = first + i * row + s;
      b.Quad(a, a + 1, a + row + 1, a + row);
    }
}

void Cap(Builder& b, float y, float r, bool up, int segments) {
  Vec3 normal(0, up ? 1.0f : -1.0f, 0);
  int centre = b.Add(Vec3(0, y, 0), normal, Vec2(0.5f));
  int first = static_cast<int>(b.v.size());
  for (int s = 0; s <= segments; ++s) {
    float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * Math::PI;
    b.Add(Vec3(std::sin(a) * r, y, std::cos(a) * r), normal, Vec2(0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f));
  }
  for (int s = 0; s < segments; ++s) {
    if (up)
      b.t.insert(b.t.end(), {centre, first + s, first + s + 1});
    else
      b.t.insert(b.t.end(), {centre, first + s + 1, first + s});
  }
}

std::unique_ptr<Mesh> Cube() {
  Builder b;
  // Each face: its normal and two axes spanning it, so that u x v = normal
  // in the left-handed sense (clockwise from the front).
  const Vec3 faces[6][3] = {{{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                            {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  for (const auto& f : faces) {
    const Vec3 &n = f[0], &u = f[1], &w = f[2];
    Vec3 c = n * 0.5f;
    int a = b.Add(c - u * 0.5f - w * 0.5f, n, {0, 0});
    int bb = b.Add(c - u * 0.5f + w * 0.5f, n, {0, 1});
    int cc = b.Add(c + u * 0.5f + w * 0.5f, n, {1, 1});
    int d = b.Add(c + u * 0.5f - w * 0.5f, n, {1, 0});
    b.Quad(a, bb, cc, d);
  }
  return b.Finish("Cube");
}

}  // namespace

std::unique_ptr<Mesh> MakePrimitive(PrimitiveType type) {
  constexpr int kSeg = 16;
  Builder b;
  switch (type) {
    case PrimitiveType::None:
      return std::make_unique<Mesh>("None");
    case PrimitiveType::Cube:
      return Cube();
    case PrimitiveType::Sphere:
      Revolve(b, 10, kSeg, [](int i) {
        float phi = -Math::PI / 2 + Math::PI * static_cast<float>(i) / 10;
        return std::tuple(0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi));
      });
      return b.Finish("Sphere");
    case PrimitiveType::Capsule:
      // Two half spheres of radius 0.5 joined by a straight part 1 long.
      Revolve(b, 11, kSeg, [](int i) {
        int k = i <= 5 ? i : i - 1;  // rings 5 and 6 share an angle: the straight part
        float phi = -Math::PI / 2 + Math::PI * static_cast<float>(k) / 10;
        float y = 0.5f * std::sin(phi) + (i <= 5 ? -0.5f : 0.5f);
        return std::tuple(0.5f * std::cos(phi), y, std::cos(phi), std::sin(phi));
      });
      return b.Finish("Capsule");
    case PrimitiveType::Cylinder:
      Revolve(b, 1, kSeg, [](int i) { return std::tuple(0.5f, i == 0 ? -1.0f : 1.0f, 1.0f, 0.0f); });
      Cap(b, 1, 0.5f, true, kSeg);
      Cap(b, -1, 0.5f, false, kSeg);
      return b.Finish("Cylinder");
    case PrimitiveType::Plane: {
      int a = b.Add({-5, 0, -5}, {0, 1, 0}, {0, 0});
      int bb = b.Add({-5, 0, 5}, {0, 1, 0}, {0, 1});
      int c = b.Add({5, 0, 5}, {0, 1, 0}, {1, 1});
      int d = b.Add({5, 0, -5}, {0, 1, 0}, {1, 0});
      b.Quad(a, bb, c, d);
      return b.Finish("Plane");
    }
  }
  return std::make_unique<Mesh>("None");
}

}  // namespace engine
