/*
 * Keeps each node's local pose as the source of truth and works out the world pose lazily. Pose
 * setters end in MarkDirty, which flags the subtree, and UpdateWorld recomputes on demand,
 * ancestors first. World setters convert into the parent's space before storing. The fresh_ flag
 * cuts repeated marking short: it may be set only while the node and its whole subtree are dirty,
 * unread, unwatched and without sleepers, so a read or a new child has to clear it up the chain.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace engine {

void Transform::MarkDirty() {
  if (fresh_) return;  // the subtree is dirty and its versions unread since they changed
  dirty_ = true;
  ++version_;
  if (watch_) watch_->PoseChanged();
  if (sleepersHere_) world()->WakeMoved(this);
  for (Transform* c : children_) c->MarkDirty();
  // A woken behaviour may have read poses in the subtree, so the children's
  // flags are looked at again once all are marked.
  bool fresh = dirty_ && !watch_ && !sleepersHere_;
  // One child that isn't fresh keeps the parent from being fresh; otherwise the early return above
  // would stop later changes from reaching it.
  for (const Transform* c : children_) fresh = fresh && c->fresh_;
  fresh_ = fresh;
}

// Can stop at the first node that isn't fresh, because no ancestor of such a node may be fresh.
void Transform::Unfresh() const {
  for (const Transform* t = this; t && t->fresh_; t = t->parent_) t->fresh_ = false;
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  fresh_ = false;
  if (parent_) {
    parent_->UpdateWorld();
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
    // With the parent at (1, 0, 0), scale 2 and no rotation, a local position of (3, 0, 0) lands
    // at 1 + 2 * 3 = 7 on x.
    worldPosition_ =
        parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

// The scale alone, without the rest of the world pose (the same products
// UpdateWorld makes).
Vec3 Transform::lossyScale() const {
  if (!dirty_) return worldScale_;
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
  if (parent_) {
    SetLocalPosition(parent_->InverseTransformPoint(p));
  } else {
    SetLocalPosition(p);
  }
}
void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? glm::normalize(Math::Inverse(parent_->rotation()) * q) : q);
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  // Both from the parent's pose, then the children dirtied once.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = glm::normalize(parent_ ? glm::normalize(Math::Inverse(parent_->rotation()) * q) : q);
  MarkDirty();
}
void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  UpdateWorld();
  return worldPosition_ + worldRotation_ * (worldScale_ * p);
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  UpdateWorld();
  Vec3 local = Math::Inverse(worldRotation_) * (p - worldPosition_);
  Vec3 s = worldScale_;
  // An axis with zero scale has no inverse, so it answers 0 rather than dividing.
  return {s.x != 0 ? local.x / s.x : 0.f, s.y != 0 ? local.y / s.y : 0.f, s.z != 0 ? local.z / s.z : 0.f};
}
Vec3 Transform::TransformVector(const Vec3& v) const {
  UpdateWorld();
  return worldRotation_ * (worldScale_ * v);
}
Mat4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  Mat4 m = glm::translate(Mat4(1.f), worldPosition_) * glm::mat4_cast(worldRotation_);
  return glm::scale(m, worldScale_);
}

void Transform::Translate(const Vec3& d, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}
void Transform::Rotate(const Vec3& eulerDeg, Space space) {
  Quat q = Math::Euler(eulerDeg);
  // Multiplying on the right turns about the node's own axes, on the left of the world rotation
  // about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}
void Transform::Rotate(const Vec3& axis, float deg, Space space) {
  Quat q = Math::AngleAxis(deg, axis);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}
void Transform::RotateAround(const Vec3& point, const Vec3& axis, float deg) {
  Quat q = Math::AngleAxis(deg, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}
void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // Closer than about 1e-6 there is no usable direction, so the rotation stays as it was.
  if (Math::SqrMagnitude(d) < 1e-12f) return;
  SetRotation(Math::LookRotation(d, up));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_ || p == this) return;
  if (p && p->IsChildOf(this)) return;  // would make a cycle
  // The world pose is read while the old parent is still linked; after relinking it would be
  // worked out from the new one.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = p;
  if (p) {
    p->Unfresh();  // this subtree may not be fresh
    p->children_.push_back(this);
  }
  if (worldPositionStays) {
    if (p) {
      localPosition_ = p->InverseTransformPoint(wp);
      localRotation_ = glm::normalize(Math::Inverse(p->rotation()) * wr);
      Vec3 ps = p->lossyScale();
      // A world scale of 6 under a parent scale of 2 becomes 3; where the parent's axis is zero
      // the world value is kept as local.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                     ps.z != 0 ? ws.z / ps.z : ws.z};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  MarkDirty();
  if (gameObject()) gameObject()->OnParentChanged();
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}
Transform* Transform::GetChild(int i) const {
  return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    // For "a/b" the parts are "a" and then "b". An empty path returns this node, and one trailing
    // slash makes no difference.
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject() && c->gameObject()->name() == part) {
        // The first child of that name is taken for good: a later sibling with the same name is
        // not tried if the rest of the path fails.
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}
bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}
int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}
void Transform::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal, so among three siblings the index runs from 0 to 2 and 5 means
  // last.
  i = std::clamp(i, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + i, this);
}

namespace {
const auto kReg = Register<Transform, Component>("Transform");
}

}  // namespace engine
