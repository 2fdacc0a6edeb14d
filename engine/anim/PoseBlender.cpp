#include "engine/anim/PoseBlender.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Math::Euler without its general axis handling: limbs mostly swing about
// one axis, and a crowd poses thousands of them a frame.
Quat EulerFast(const Vec3& deg) {
  auto half = [](float d, float& c, float& s) {
    float r = d * Math::Deg2Rad * 0.5f;
    c = std::cos(r);
    s = std::sin(r);
  };
  float cx, sx, cy, sy, cz, sz;
  half(deg.x, cx, sx);
  if (deg.y == 0 && deg.z == 0) return Quat(cx, sx, 0, 0);
  half(deg.y, cy, sy);
  half(deg.z, cz, sz);
  // Y * X * Z, as Math::Euler applies them (Z, then X, then Y).
  return Quat(cy, 0, sy, 0) * Quat(cx, sx, 0, 0) * Quat(cz, 0, 0, sz);
}
}  // namespace

int PoseBlender::TargetOf(Transform& root, const TransformCurve& curve) {
  Transform* t = curve.path.empty() ? &root : root.Find(curve.path);
  if (!t) {
    Log::Warning(Format("[Animation] {0}: no child \"{1}\" for a curve; it is ignored", root.gameObject()->name(),
                        curve.path));
    return -1;
  }
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].transform.get() == t && targets_[i].property == curve.property) return static_cast<int>(i);
  Target target;
  target.transform = t;
  target.property = curve.property;
  target.restPosition = t->localPosition();
  target.restRotation = t->localRotation();
  targets_.push_back(target);
  return static_cast<int>(targets_.size() - 1);
}

const PoseBlender::Binding& PoseBlender::Bind(Transform& root, AnimationClip& clip) {
  for (const Binding& b : bindings_)
    if (b.clip.get() == &clip) return b;
  Binding b;
  b.clip = &clip;
  for (const TransformCurve& c : clip.curves()) b.targets.push_back(TargetOf(root, c));
  bindings_.push_back(std::move(b));
  return bindings_.back();
}

void PoseBlender::Add(Transform& root, AnimationClip& clip, float time, float weight) {
  if (weight <= 0 || clip.curves().empty()) return;
  const Binding& b = Bind(root, clip);
  const auto& curves = clip.curves();
  for (size_t i = 0; i < curves.size(); ++i) {
    if (b.targets[i] < 0) continue;
    Target& t = targets_[static_cast<size_t>(b.targets[i])];
    Vec3 v = curves[i].Sample(time);
    if (t.property == CurveProperty::LocalPosition) {
      t.position += v * weight;
    } else {
      Quat q = EulerFast(v);
      Vec4 q4(q.x, q.y, q.z, q.w);
      // Keep every sum on one hemisphere so that blending takes the short way.
      if (t.weight > 0 && glm::dot(q4, t.rotation) < 0) q4 = -q4;
      t.rotation += q4 * weight;
    }
    t.weight += weight;
    sampled_ = true;
  }
}

void PoseBlender::Apply() {
  if (!sampled_) return;
  for (Target& t : targets_) {
    Transform* tr = t.transform.get();
    float w = t.weight;
    if (tr && (w > 0 || !t.atRest)) {
      // Short of full weight the rest pose fills in; a target no playing
      // clip moves goes back to rest.
      float rest = w < 1 ? 1 - w : 0;
      if (t.property == CurveProperty::LocalPosition) {
        tr->SetLocalPosition((t.position + t.restPosition * rest) / (w + rest));
      } else {
        Vec4 r(t.restRotation.x, t.restRotation.y, t.restRotation.z, t.restRotation.w);
        if (glm::dot(r, t.rotation) < 0) r = -r;
        Vec4 q = t.rotation + r * rest;
        tr->SetLocalRotation(Quat(q.w, q.x, q.y, q.z));
      }
      t.atRest = w <= 0;
    }
    t.position = Vec3(0);
    t.rotation = Vec4(0);
    t.weight = 0;
  }
  sampled_ = false;
}

}  // namespace engine
