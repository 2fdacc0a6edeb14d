/*
 * Draws two flat layers into ImGui draw lists: collider outlines projected by hand from the view
 * point, and UI images and texts placed by their screen rectangles. For the outlines, DrawScene
 * builds an Eye, sorts the colliders by distance and passes each to DrawCollider, whose edges go
 * through Line and Eye::Project. For the UI, DrawUi collects and sorts the graphics, then hands
 * them to DrawImage or DrawText. LoadFonts fills the list that FontFor searches, while TextureOf
 * fills the texture caches on demand, even from const methods. Texture loading and the destructor
 * call OpenGL, so both need the context that owns the textures to be current.
 */
#include "engine/gfx/SceneView.h"

#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>
#include <imgui.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#include <filesystem>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gfx/ViewPoint.h"
#include "engine/io/AssetDatabase.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Smallest distance in front of the eye at which something is drawn. Line cuts edges here, and box
// faces with a corner nearer than this are left out.
constexpr float kNear = 0.1f;

// Where the scene is seen from: the main camera, or a stand-in behind the player.
struct Eye {
  Vec3 position{0, 5, -10};
  Quat rotation = Math::Identity;
  float fov = 60;
  float width = 1, height = 1;

  // Draw-list pixels (origin top-left) and the distance in front of the eye.
  Vec3 Project(const Vec3& p) const {
    // Undoing the eye's rotation gives coordinates with x to the right, y up and z forward.
    Vec3 local = glm::inverse(rotation) * (p - position);
    // The field of view is vertical and in degrees; the width follows from the aspect ratio. With
    // fov 60 and a 1600 x 800 view, halfH is about 0.577 and halfW about 1.155, and a point
    // straight ahead lands at (800, 400).
    float halfH = std::tan(fov * 0.5f * Math::Deg2Rad);
    float halfW = halfH * width / std::max(height, 1.0f);
    // Keeps the division finite for points at or behind the eye. Their x and y mean nothing then,
    // so the unclamped local.z is returned for callers to test against kNear.
    float z = std::max(local.z, 1e-6f);
    float nx = local.x / (z * halfW), ny = local.y / (z * halfH);
    return {(nx + 1) * 0.5f * width, (1 - ny) * 0.5f * height, local.z};
  }
};

Eye EyeOf(const World& world, float w, float h) {
  ViewPoint v = ViewPointOf(world);
  Eye e;
  e.width = w;
  e.height = h;
  e.position = v.position;
  e.rotation = v.rotation;
  e.fov = v.fieldOfView;
  return e;
}

ImU32 ToImColor(const Color& c, float alphaScale = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alphaScale));
}

// Takes world-space ends, since an edge that crosses the near plane has to be cut before
// projection.
void Line(ImDrawList& d, const Eye& eye, const Vec3& a, const Vec3& b, ImU32 col) {
  Vec3 pa = eye.Project(a), pb = eye.Project(b);
  if (pa.z < kNear && pb.z < kNear) return;
  // Cut the edge at the near plane so that it does not flip behind the eye.
  if (pa.z < kNear || pb.z < kNear) {
    // Exactly one end is nearer than kNear here, so the depths differ and the division is sound.
    // With depths -0.9 and 1.1, t = (0.1 + 0.9) / 2.0 = 0.5. The same t applies in world space
    // because moving into eye space keeps proportions along a line.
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

// Sort entry that lives for one DrawScene call; the collider is borrowed, not owned.
struct Item {
  float distance;
  const Collider* collider;
};

// Projects the collider's shape as wireframe edges. Triggers get fainter edges and, for boxes, no
// face fill, which tells them apart from solid colliders.
void DrawCollider(ImDrawList& d, const Eye& eye, const Collider& c, const Color& color) {
  ColliderShape s = c.Shape();
  Transform* t = c.transform();
  ImU32 edge = ToImColor(color, c.isTrigger() ? 0.35f : 1.0f);
  // Turns an offset from the shape's centre into a world position, so the cases below work in the
  // object's local axes.
  auto at = [&](const Vec3& local) { return t->TransformPoint(s.center + local); };
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      Vec3 h = s.size * 0.5f;
      std::array<Vec3, 8> p;
      // The bits of a corner's index pick its side: bit 0 for x, bit 1 for y, bit 2 for z. Corner
      // 5 (binary 101) is therefore (+x, -y, +z). The face table and the edge loop both rely on
      // this numbering.
      for (int i = 0; i < 8; ++i)
        p[static_cast<size_t>(i)] = at(Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
      if (!c.isTrigger()) {
        // Faces lightly filled so that solid things read as solid.
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        // Neighbouring corners in each face row differ in one bit, so the outline runs around the
        // face and does not cross itself.
        ImU32 fill = ToImColor(color, 0.18f);
        for (auto& f : faces) {
          std::array<ImVec2, 4> q;
          bool visible = true;
          for (int k = 0; k < 4; ++k) {
            Vec3 pp = eye.Project(p[static_cast<size_t>(f[k])]);
            // Filled quads are not cut at the near plane, so one corner that is too near drops the
            // whole face. Its edges are still drawn, cut by Line.
            if (pp.z < kNear) visible = false;
            q[static_cast<size_t>(k)] = ImVec2(pp.x, pp.y);
          }
          if (visible) d.AddQuadFilled(q[0], q[1], q[2], q[3], fill);
        }
      }
      // Joins each corner to those with one more bit set, which visits each of the 12 edges once:
      // corner 0 leads to 1, 2 and 4, corner 7 to none.
      for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
          if (!(i & bit)) Line(d, eye, p[static_cast<size_t>(i)], p[static_cast<size_t>(i | bit)], edge);
      break;
    }
    case ColliderShape::Kind::Sphere:
    case ColliderShape::Kind::Capsule: {
      int axis = s.kind == ColliderShape::Kind::Sphere ? 1 : std::clamp(s.direction, 0, 2);
      // Distance from the shape's centre to each cap centre. Height 2 and radius 0.5 give 0.5; a
      // capsule no taller than its diameter gives 0 and is drawn like a sphere.
      float half = s.kind == ColliderShape::Kind::Sphere ? 0 : std::max(0.0f, s.height * 0.5f - s.radius);
      Vec3 along(0);
      along[axis] = half;
      // The two axes across the capsule's length; for axis 1 they are 2 and 0.
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      constexpr int kSeg = 16;
      for (float end : {-1.0f, 1.0f}) {
        // Three rings around each cap centre.
        for (int ring = 0; ring < 3; ++ring) {
          // Ring 0 lies across the long axis; rings 1 and 2 contain it, one through u and one
          // through v. They are full circles, so their inner halves show inside a capsule.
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
        // Both cap centres coincide, so a second pass would draw the same rings again.
        if (half == 0) break;
      }
      if (half > 0)
        for (int k = 0; k < 4; ++k) {
          Vec3 off(0);
          // Four side lines join the caps, at -u, +u, -v and +v for k from 0 to 3.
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
      // Indices left over after the last full triple are ignored.
      for (size_t i = 0; i < n; ++i) {
        int ia = ts[i * 3], ib = ts[i * 3 + 1], ic = ts[i * 3 + 2];
        int nv = static_cast<int>(vs.size());
        // Triangles with an index outside the vertex list are skipped, as reading them would run
        // past the array.
        if (ia < 0 || ib < 0 || ic < 0 || ia >= nv || ib >= nv || ic >= nv) continue;
        // Subtracting the centre cancels the one that the helper adds, so mesh vertices are
        // transformed as they stand.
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

void SceneView::DrawScene(const World& world, ImDrawList& draw, float width, float height) const {
  Eye eye = EyeOf(world, width, height);
  std::vector<Item> items;
  for (Collider* c : world.FindObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled()) continue;
    // Measured to the object's position, not the shape's centre, so a collider with a large offset
    // sorts by its transform.
    items.push_back({Math::Magnitude(c->transform()->position() - eye.position), c});
  }
  // Far first, so that near things are drawn over them.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  for (const Item& it : items) {
    Color col = layerColor_ ? layerColor_(it.collider->gameObject()->layer()) : Color{0.6f, 0.6f, 0.6f, 1};
    DrawCollider(draw, eye, *it.collider, col);
  }
}

// Picks the first font that reaches 95% of the wanted size, which relies on fonts_ being in
// ascending order. With the four sizes loaded, 25 takes the 24 font (25 * 0.95 = 23.75), 26 takes
// the 36 one, and 100 falls back to the largest, scaled up.
ImFont* SceneView::FontFor(float size) const {
  for (ImFont* f : fonts_)
    if (f->FontSize >= size * 0.95f) return f;
  return fonts_.empty() ? ImGui::GetFont() : fonts_.back();
}

void SceneView::LoadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  std::string file;
  for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
    // The error_code overload reports a failed lookup as false instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(f, ec)) {
      file = f;
      break;
    }
  }
  if (file.empty()) {
    Log::Warning("window: DejaVu Sans is not installed (fonts-dejavu-core); texts use the built-in bitmap font");
    return;
  }
  // A few sizes, each drawn at or just below its own size so that glyphs stay crisp.
  for (float size : {16.0f, 24.0f, 36.0f, 56.0f})
    if (ImFont* f = io.Fonts->AddFontFromFileTTF(file.c_str(), size)) fonts_.push_back(f);
  // Other ImGui text that picks no font then uses the smallest loaded size.
  if (!fonts_.empty()) io.FontDefault = fonts_.front();
}

namespace {
// The UI draws in canvas order: sorting order, then the hierarchy.
struct UiItem {
  int order;
  // Compared element by element, so an object whose path is the start of another's is drawn first,
  // beneath it.
  std::vector<uint64_t> path;
  Graphic* graphic;
};
}  // namespace

// Returns the cached GL texture for a file, loading it on first use. Failures are cached as 0 too,
// so a bad file is tried and logged once rather than every frame.
unsigned SceneView::TextureOf(World& world, const std::string& file) const {
  auto it = textures_.find(file);
  if (it != textures_.end()) return it->second;
  unsigned tex = 0;
  std::string path = world.System<AssetDatabase>().root() + "/" + file;
  int w = 0, h = 0, n = 0;
  // Checked before the file is opened, so a refused name never reaches the image loader.
  if (!AssetDatabase::IsSafeName(file)) {
    Log::Error(Format("[UI] {0}: not a content file name; the image is drawn in its colour", file));
  } else if (unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4)) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Needed because no mipmaps are uploaded: the default minifying filter expects them and would
    // leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // OpenGL copies the pixels during this call, so they can be freed straight after. The loader
    // was asked for 4 channels, which matches GL_RGBA whatever the file holds.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    stbi_image_free(px);
    // DrawImage looks the size up with at(), which throws if missing, so each non-zero texture
    // must get its entry here.
    textureSizes_[tex] = Vec2(static_cast<float>(w), static_cast<float>(h));
  } else {
    Log::Error(Format("[UI] {0}: {1}; the image is drawn in its colour", path, stbi_failure_reason()));
  }
  textures_[file] = tex;
  return tex;
}

SceneView::~SceneView() {
  for (auto& [file, tex] : textures_)
    if (tex) glDeleteTextures(1, &tex);
}

void SceneView::DrawImage(World& world, ImDrawList& draw, const Image& img, float height) const {
  // Flips y from the UI's bottom-left origin to ImGui's top-left one. At height 600, a rectangle
  // from y 100 to 150 becomes 450 to 500.
  auto toDraw = [height](const ScreenRect& r) {
    return std::pair(ImVec2(r.min.x, height - r.max.y), ImVec2(r.max.x, height - r.min.y));
  };
  ScreenRect r = img.rectTransform()->screenRect();
  float alpha = CanvasGroup::EffectiveAlpha(*img.gameObject());
  ImU32 col = ToImColor(img.color(), alpha);
  float fill = img.type() == ImageType::Filled ? std::clamp(img.fillAmount(), 0.0f, 1.0f) : 1.0f;
  if (fill <= 0) return;
  if (img.type() == ImageType::Filled && img.fillMethod() == FillMethod::Radial360) {
    Vec2 c = r.center();
    float rad = std::min(r.size().x, r.size().y) * 0.5f;
    ImVec2 centre(c.x, height - c.y);
    draw.PathLineTo(centre);
    // Starts at twelve o'clock and runs clockwise, since y points down; a fill of 0.25 ends at
    // three o'clock. This branch uses the image's colour without its sprite.
    draw.PathArcTo(centre, rad, -1.5707963f, -1.5707963f + fill * 6.2831853f, 32);
    draw.PathFillConvex(col);
    return;
  }
  // Keeps the uncut rectangle, from which the visible share of the sprite is worked out below.
  // Vertical fills grow from the bottom, the remaining ones from the left.
  ScreenRect full = r;
  if (img.type() == ImageType::Filled && img.fillMethod() == FillMethod::Vertical)
    r.max.y = r.min.y + r.size().y * fill;
  else if (img.type() == ImageType::Filled)
    r.max.x = r.min.x + r.size().x * fill;
  auto [a, b] = toDraw(r);
  Sprite* sprite = img.sprite();
  unsigned tex = sprite && !sprite->texture.empty() ? TextureOf(world, sprite->texture) : 0;
  if (!tex) {
    draw.AddRectFilled(a, b, col);
    return;
  }
  // The sprite's region of its texture (whole texture for a zero size),
  // cut to the filled share; texture rows run from the top.
  Vec2 ts = textureSizes_.at(tex);
  Vec4 reg = sprite->rect;
  if (reg.z <= 0 || reg.w <= 0) reg = Vec4(0, 0, ts.x, ts.y);
  // Visible share on each axis: a 200 wide image filled to 0.25 gives fx 0.25 and fy 1. The lower
  // bound avoids dividing by zero for an empty rectangle.
  float fx = (r.max.x - full.min.x) / std::max(full.size().x, 1e-3f);
  float fy = (r.max.y - full.min.y) / std::max(full.size().y, 1e-3f);
  // The region's y counts from the texture's bottom, while v counts from the top. In a texture 100
  // high, a region at y 20 with height 30 spans v from 0.5 to 0.8; half filled vertically, it
  // starts at 0.65 and shows its lower half.
  ImVec2 uv0(reg.x / ts.x, 1 - (reg.y + reg.w * fy) / ts.y);
  ImVec2 uv1((reg.x + reg.z * fx) / ts.x, 1 - reg.y / ts.y);
  draw.AddImage(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(tex)), a, b, uv0, uv1, col);
}

void SceneView::DrawText(ImDrawList& draw, const Text& t, float height) const {
  ScreenRect r = t.rectTransform()->screenRect();
  ImVec2 a(r.min.x, height - r.max.y), b(r.max.x, height - r.min.y);
  float scale = 1;
  if (Canvas* c = t.canvas()) scale = c->ScaleFactor(height);
  float size = std::max(static_cast<float>(t.fontSize()) * scale, 6.0f);
  ImFont* font = FontFor(size);
  const char* text = t.text().c_str();
  // A wrap width of 0 means no wrapping, so long text runs past its rectangle.
  ImVec2 ext = font->CalcTextSizeA(size, 1e9f, 0, text);
  int anchor = static_cast<int>(t.alignment());
  // The alignment value is read as a 3 x 3 grid in rows from the top: the remainder picks the
  // column, the quotient the row. Value 5 gives column 2 and row 1, so right-aligned and
  // vertically centred.
  float x = anchor % 3 == 0 ? a.x : (anchor % 3 == 1 ? (a.x + b.x - ext.x) * 0.5f : b.x - ext.x);
  float y = anchor / 3 == 0 ? a.y : (anchor / 3 == 1 ? (a.y + b.y - ext.y) * 0.5f : b.y - ext.y);
  float alpha = CanvasGroup::EffectiveAlpha(*t.gameObject());
  // A soft shadow keeps light text readable over sand and sky.
  float off = std::max(1.0f, size / 18.0f);
  // Drawn before the text so that it lies beneath, and scaled by the text's own alpha so that both
  // fade together. The offset is size / 18 but at least 1 pixel; size 36 gives 2.
  draw.AddText(font, size, ImVec2(x + off, y + off), ToImColor({0, 0, 0, 0.6f}, alpha * t.color().a), text);
  draw.AddText(font, size, ImVec2(x, y), ToImColor(t.color(), alpha), text);
}

void SceneView::DrawUi(World& world, ImDrawList& draw, float height) const {
  std::vector<UiItem> items;
  for (Graphic* g : world.FindObjectsOfType<Graphic>()) {
    // The drawing methods use the rectangle without checking it, so graphics lacking one must be
    // dropped here.
    if (!g->isActiveAndEnabled() || !g->canvas() || !g->rectTransform()) continue;
    if (auto* t = dynamic_cast<Text*>(g); t && t->text().empty()) continue;
    items.push_back({g->canvas()->effectiveSortingOrder(), EventSystem::DrawPath(*g->gameObject()), g});
  }
  // Stable, so graphics with equal order and path keep the sequence in which they were found.
  std::stable_sort(items.begin(), items.end(), [](const UiItem& a, const UiItem& b) {
    return a.order != b.order ? a.order < b.order : a.path < b.path;
  });
  for (const UiItem& it : items) {
    // Graphics that are neither images nor texts are passed over.
    if (auto* img = dynamic_cast<Image*>(it.graphic))
      DrawImage(world, draw, *img, height);
    else if (auto* t = dynamic_cast<Text*>(it.graphic))
      DrawText(draw, *t, height);
  }
  // The focused control (keyboard and pad navigation) gets a bright frame.
  auto* events = world.FindSystem<EventSystem>();
  GameObject* focused = events ? events->currentSelectedGameObject() : nullptr;
  // It fades with the control: a screen may focus a button before fading it in.
  const float alpha = focused ? CanvasGroup::EffectiveAlpha(*focused) : 0.f;
  if (focused && focused->activeInHierarchy() && alpha > 0)
    if (auto* rt = focused->GetComponent<RectTransform>()) {
      ScreenRect r = rt->screenRect();
      ImVec2 a(r.min.x - 4, height - r.max.y - 4), b(r.max.x + 4, height - r.min.y + 4);
      // The wide dark stroke goes first; the narrower bright one covers its middle, leaving a dark
      // rim of 1.75 pixels on each side that shows on light backgrounds.
      draw.AddRect(a, b, ToImColor({0, 0, 0, 0.5f}, alpha), 6, 0, 7);
      draw.AddRect(a, b, ToImColor({1, 0.85f, 0.2f, 1}, alpha), 6, 0, 3.5f);
      // A pointer to the left of the frame, its tip 6 pixels away. Its half-height is 40% of the
      // frame's height, up to 12 pixels: a frame 20 high gives 8.
      float cy = (a.y + b.y) * 0.5f, s = std::min(12.0f, (b.y - a.y) * 0.4f);
      draw.AddTriangleFilled(ImVec2(a.x - 6 - s, cy - s), ImVec2(a.x - 6, cy), ImVec2(a.x - 6 - s, cy + s),
                             ToImColor({1, 0.85f, 0.2f, 1}, alpha));
    }
}

}  // namespace engine
