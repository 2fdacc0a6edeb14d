#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

/// Told when a watched transform's world pose changes (its own move or an
/// ancestor's) and when its object's layer changes: the physics world looks
/// only at the colliders it was told about instead of at all of them.
class TransformWatch {
 public:
  virtual void PoseChanged() = 0;
  virtual void LayerChanged() = 0;

 protected:
  ~TransformWatch() = default;
};

/// Position, rotation and scale of a scene object, and its place in the
/// hierarchy. Every scene object has exactly one.
class Transform : public Component {
 public:
  Vec3 position() const {
    if (dirty_) UpdateWorld();
    return worldPosition_;
  }
  void SetPosition(const Vec3& p);
  Quat rotation() const {
    if (dirty_) UpdateWorld();
    return worldRotation_;
  }
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return Math::EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& deg) { SetRotation(Math::Euler(deg)); }
  Vec3 lossyScale() const;

  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p);
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  Vec3 localEulerAngles() const { return Math::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(Math::Euler(deg)); }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s);

  Vec3 forward() const { return rotation() * Math::Forward; }
  Vec3 right() const { return rotation() * Math::Right; }
  Vec3 up() const { return rotation() * Math::Up; }
  /// Turns the object so that +Z faces `dir`.
  void SetForward(const Vec3& dir) { SetRotation(Math::LookRotation(dir, Math::Up)); }

  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return Math::Inverse(rotation()) * d; }
  Vec3 TransformVector(const Vec3& v) const;
  Mat4 localToWorldMatrix() const;

  void Translate(const Vec3& d, Space space = Space::Self);
  void Rotate(const Vec3& eulerDeg, Space space = Space::Self);
  void Rotate(const Vec3& axis, float deg, Space space = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float deg);
  void LookAt(const Vec3& target, const Vec3& up = Math::Up);

  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world pose is kept.
  void SetParent(Transform* p, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// Child by path "a/b/c" below this transform (direct names at each step).
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* p) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);

  /// Changes whenever the world pose changes (own move or an ancestor's):
  /// a value read once differs from every later one after a change.
  uint64_t poseVersion() const {
    if (fresh_) Unfresh();
    return version_;
  }
  /// One watcher per transform (the physics world's colliders on this object).
  TransformWatch* watch() const { return watch_; }
  void SetWatch(TransformWatch* w) {
    if (w) Unfresh();
    watch_ = w;
  }

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  void UpdateWorld() const;
  /// Its version was read or a watcher or sleeper came: it and its
  /// ancestors are fresh no more.
  void Unfresh() const;
  /// A behaviour of this object sleeps until it moves.
  void SleepersHere() {
    Unfresh();
    sleepersHere_ = true;
  }

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Vec3 worldPosition_{0};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1};
  mutable bool dirty_ = false;
  // Fresh: moved, and neither its world pose nor its version read since,
  // with no watcher or sleeper here and every child fresh as well. Moving a
  // fresh transform again changes nothing anyone could tell apart, so the
  // move stops there instead of walking the subtree once more.
  mutable bool fresh_ = false;
  bool sleepersHere_ = false;  // a behaviour of this object sleeps until it moves
  uint64_t version_ = 0;
  TransformWatch* watch_ = nullptr;
};

}  // namespace engine
