#include "engine/gfx/SceneView.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr float kNear = 0.1f;

// Where the scene is seen from: the main camera, or a stand-in behind the player.
struct Eye {
  Vec3 position{0, 5, -10};
  Quat rotation = Math::Identity;
  float fov = 60;
  float width = 1, height = 1;

  // Draw-list pixels (origin top-left) and the distance in front of the eye.
  Vec3 Project(const Vec3& p) const {
    Vec3 local = glm::inverse(rotation) * (p - position);
    float halfH = std::tan(fov * 0.5f * Math::Deg2Rad);
    float halfW = halfH * width / std::max(height, 1.0f);
    float z = std::max(local.z, 1e-6f);
    float nx = local.x / (z * halfW), ny = local.y / (z * halfH);
    return {(nx + 1) * 0.5f * width, (1 - ny) * 0.5f * height, local.z};
  }
};

Eye EyeOf(const World& world, float w, float h) {
  Eye e;
  e.width = w;
  e.height = h;
  if (Camera* cam = Camera::main(world)) {
    e.position = cam->transform()->position();
    e.rotation = cam->transform()->rotation();
    e.fov = cam->fieldOfView();
  } else if (GameObject* player = world.FindWithTag("Player")) {
    Transform* t = player->transform();
    Vec3 flat = t->forward();
    flat.y = 0;
    if (Math::Magnitude(flat) < 1e-3f) flat = Math::Forward;
    flat = Math::Normalized(flat);
    e.position = t->position() - flat * 12.0f + Vec3(0, 6, 0);
    e.rotation = Math::LookRotation(t->position() - e.position);
  }
  return e;
}

ImU32 ToImColor(const Color& c, float alphaScale = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alphaScale));
}

void Line(ImDrawList& d, const Eye& eye, const Vec3& a, const Vec3& b, ImU32 col) {
  Vec3 pa = eye.Project(a), pb = eye.Project(b);
  if (pa.z < kNear && pb.z < kNear) return;
  // Cut the edge at the near plane so that it does not flip behind the eye.
  if (pa.z < kNear || pb.z < kNear) {
    Quat inv = glm::inverse(eye.rotation);
    Vec3 la = inv * (a - eye.position), lb = inv * (b - eye.position);
    float t = (kNear - la.z) / (lb.z - la.z);
    Vec3 cut = a + (b - a) * t;
    if (pa.z < kNear)
      pa = eye.Project(cut);
    else
      pb = eye.Project(cut);
  }
  d.AddLine(ImVec2(pa.x, pa.y), ImVec2(pb.x, pb.y), col, 1.5f);
}

struct Item {
  float distance;
  const Collider* collider;
};

void DrawCollider(ImDrawList& d, const Eye& eye, const Collider& c, const Color& color) {
  ColliderShape s = c.Shape();
  Transform* t = c.transform();
  ImU32 edge = ToImColor(color, c.isTrigger ? 0.35f : 1.0f);
  auto at = [&](const Vec3& local) { return t->TransformPoint(s.center + local); };
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      Vec3 h = s.size * 0.5f;
      std::array<Vec3, 8> p;
      for (int i = 0; i < 8; ++i)
        p[static_cast<size_t>(i)] = at(Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
      if (!c.isTrigger) {
        // Faces lightly filled so that solid things read as solid.
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        ImU32 fill = ToImColor(color, 0.18f);
        for (auto& f : faces) {
          std::array<ImVec2, 4> q;
          bool visible = true;
          for (int k = 0; k < 4; ++k) {
            Vec3 pp = eye.Project(p[static_cast<size_t>(f[k])]);
            if (pp.z < kNear) visible = false;
            q[static_cast<size_t>(k)] = ImVec2(pp.x, pp.y);
          }
          if (visible) d.AddQuadFilled(q[0], q[1], q[2], q[3], fill);
        }
      }
      for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
          if (!(i & bit)) Line(d, eye, p[static_cast<size_t>(i)], p[static_cast<size_t>(i | bit)], edge);
      break;
    }
    case ColliderShape::Kind::Sphere:
    case ColliderShape::Kind::Capsule: {
      int axis = s.kind == ColliderShape::Kind::Sphere ? 1 : std::clamp(s.direction, 0, 2);
      float half = s.kind == ColliderShape::Kind::Sphere ? 0 : std::max(0.0f, s.height * 0.5f - s.radius);
      Vec3 along(0);
      along[axis] = half;
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      constexpr int kSeg = 16;
      for (float end : {-1.0f, 1.0f}) {
        // Three rings around each cap centre.
        for (int ring = 0; ring < 3; ++ring) {
          int a0 = ring == 0 ? u : (ring == 1 ? u : v), a1 = ring == 0 ? v : axis;
          for (int i = 0; i < kSeg; ++i) {
            float t0 = static_cast<float>(i) / kSeg * 6.2831853f,
                  t1 = static_cast<float>(i + 1) / kSeg * 6.2831853f;
            Vec3 q0(0), q1(0);
            q0[a0] = std::cos(t0) * s.radius;
            q0[a1] = std::sin(t0) * s.radius;
            q1[a0] = std::cos(t1) * s.radius;
            q1[a1] = std::sin(t1) * s.radius;
            Line(d, eye, at(along * end + q0), at(along * end + q1), edge);
          }
        }
        if (half == 0) break;
      }
      if (half > 0)
        for (int k = 0; k < 4; ++k) {
          Vec3 off(0);
          off[k < 2 ? u : v] = (k % 2 ? 1.0f : -1.0f) * s.radius;
          Line(d, eye, at(off - along), at(off + along), edge);
        }
      break;
    }
    case ColliderShape::Kind::Mesh: {
      if (!s.vertices || !s.triangles) break;
      const auto& vs = *s.vertices;
      const auto& ts = *s.triangles;
      // Big terrains would swamp the list; their first triangles give the shape.
      size_t n = std::min(ts.size() / 3, size_t{20000});
      for (size_t i = 0; i < n; ++i) {
        int ia = ts[i * 3], ib = ts[i * 3 + 1], ic = ts[i * 3 + 2];
        int nv = static_cast<int>(vs.size());
        if (ia < 0 || ib < 0 || ic < 0 || ia >= nv || ib >= nv || ic >= nv) continue;
        Vec3 a = at(vs[static_cast<size_t>(ia)] - s.center), b = at(vs[static_cast<size_t>(ib)] - s.center),
             cc = at(vs[static_cast<size_t>(ic)] - s.center);
        Line(d, eye, a, b, edge);
        Line(d, eye, b, cc, edge);
        Line(d, eye, cc, a, edge);
      }
      break;
    }
  }
}

}  // namespace

Color SceneView::SkyColor(const World&) const { return {0.53f, 0.75f, 0.92f, 1}; }

void SceneView::DrawScene(const World& world, ImDrawList& draw, float width, float height) const {
  Eye eye = EyeOf(world, width, height);
  // Sand below the horizon: the ground's own faces reach behind the eye and
  // are not filled, so without this the ground would read as sky.
  Vec3 ahead = eye.rotation * Math::Forward;
  ahead.y = 0;
  if (Math::Magnitude(ahead) > 1e-3f) {
    Vec3 h = eye.Project(eye.position + Math::Normalized(ahead) * 10000.0f);
    float y = std::clamp(h.y, 0.0f, height);
    draw.AddRectFilled(ImVec2(0, y), ImVec2(width, height), ToImColor({0.80f, 0.70f, 0.50f, 1}));
  }
  std::vector<Item> items;
  for (Collider* c : world.FindObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled()) continue;
    items.push_back({Math::Magnitude(c->transform()->position() - eye.position), c});
  }
  // Far first, so that near things are drawn over them.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  for (const Item& it : items) {
    Color col = layerColor_ ? layerColor_(it.collider->gameObject()->layer()) : Color{0.6f, 0.6f, 0.6f, 1};
    DrawCollider(draw, eye, *it.collider, col);
  }
}

void SceneView::DrawUi(const World& world, ImDrawList& draw, float height) const {
  auto toDraw = [height](const ScreenRect& r) {
    return std::pair(ImVec2(r.min.x, height - r.max.y), ImVec2(r.max.x, height - r.min.y));
  };
  for (Image* img : world.FindObjectsOfType<Image>()) {
    if (!img->isActiveAndEnabled() || !img->canvas()) continue;
    RectTransform* rt = img->rectTransform();
    if (!rt) continue;
    ScreenRect r = rt->screenRect();
    float alpha = CanvasGroup::EffectiveAlpha(*img->gameObject());
    ImU32 col = ToImColor(img->color(), alpha);
    float fill = img->type() == ImageType::Filled ? std::clamp(img->fillAmount(), 0.0f, 1.0f) : 1.0f;
    if (fill <= 0) continue;
    if (img->type() == ImageType::Filled && img->fillMethod() == FillMethod::Radial360) {
      Vec2 c = r.center();
      float rad = std::min(r.size().x, r.size().y) * 0.5f;
      ImVec2 centre(c.x, height - c.y);
      draw.PathLineTo(centre);
      draw.PathArcTo(centre, rad, -1.5707963f, -1.5707963f + fill * 6.2831853f, 32);
      draw.PathFillConvex(col);
      continue;
    }
    if (img->type() == ImageType::Filled && img->fillMethod() == FillMethod::Vertical)
      r.max.y = r.min.y + r.size().y * fill;
    else if (img->type() == ImageType::Filled)
      r.max.x = r.min.x + r.size().x * fill;
    auto [a, b] = toDraw(r);
    draw.AddRectFilled(a, b, col);
  }
  ImFont* font = ImGui::GetFont();
  for (Text* t : world.FindObjectsOfType<Text>()) {
    if (!t->isActiveAndEnabled() || !t->canvas() || t->text().empty()) continue;
    RectTransform* rt = t->rectTransform();
    if (!rt) continue;
    ScreenRect r = rt->screenRect();
    auto [a, b] = toDraw(r);
    float size = static_cast<float>(std::max(t->fontSize(), 6));
    ImVec2 ext = font->CalcTextSizeA(size, 1e9f, 0, t->text().c_str());
    int anchor = static_cast<int>(t->alignment());
    float x = anchor % 3 == 0 ? a.x : (anchor % 3 == 1 ? (a.x + b.x - ext.x) * 0.5f : b.x - ext.x);
    float y = anchor / 3 == 0 ? a.y : (anchor / 3 == 1 ? (a.y + b.y - ext.y) * 0.5f : b.y - ext.y);
    float alpha = CanvasGroup::EffectiveAlpha(*t->gameObject());
    draw.AddText(font, size, ImVec2(x, y), ToImColor(t->color(), alpha), t->text().c_str());
  }
}

}  // namespace engine
