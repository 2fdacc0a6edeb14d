// Colliders: their Bullet shapes, and where each one goes (a body's
// compound, an own trigger object that follows a body, or static scenery).
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

void PhysicsWorld::Impl::Refuse(const Collider& c, const std::string& why) {
  Log::Error(Format("[Physics] {0} of [{1}]: {2}; the collider is left out of the simulation", c.KindName(),
                    c.name(), why));
}

// Builds rec.shape from the collider's description; false (logged) for bad values.
bool PhysicsWorld::Impl::BuildShape(ColliderRec& r) {
  const Collider& c = *r.c;
  ColliderShape s = c.Shape();
  Vec3 sc = r.t->lossyScale();
  // Key and version are noted before any check, so they are up to date for a refused collider as
  // well.
  r.key = KeyOf(c, s, sc);
  r.keyVersion = r.t->poseVersion();
  // The shape goes before the mesh array, since a triangle mesh shape points into that array.
  r.shape.reset();
  r.meshArray.reset();
  if (!Math::IsFinite(sc)) return Refuse(c, "its scale is not finite"), false;
  if (!Math::IsFinite(s.center))
    return Refuse(c, Format("center {0} is not finite", VecText(s.center))), false;
  Vec3 center = s.center * sc;
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      if (!Math::IsFinite(s.size)) return Refuse(c, Format("size {0} is not finite", VecText(s.size))), false;
      // A mirrored scale must not give negative extents: size (2, 2, 2) at scale (-1, 1, 3) gives
      // half extents (1, 1, 3).
      Vec3 half = glm::abs(s.size * sc) * 0.5f;
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet takes the margin out of the box's extents, so a thin box needs a smaller one: a
      // half extent of 0.02 gets margin 0.01 instead of 0.04.
      box->setMargin(std::min(0.04f, 0.5f * std::min(half.x, std::min(half.y, half.z))));
      r.volume = 8.f * half.x * half.y * half.z;
      r.shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere: {
      if (!std::isfinite(s.radius) || s.radius <= 0)
        return Refuse(c, Format("radius {0} must be finite and above 0", s.radius)), false;
      // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 3)
      // becomes 1.5.
      float rad = s.radius * std::max(MaxAbs(sc.x, sc.y), std::fabs(sc.z));
      if (!(rad > 0)) return Refuse(c, "its scale makes the radius 0"), false;
      r.volume = 4.f / 3.f * Math::PI * rad * rad * rad;
      r.shape = std::make_unique<btSphereShape>(rad);
      break;
    }
    case ColliderShape::Kind::Capsule: {
      if (!std::isfinite(s.radius) || s.radius <= 0)
        return Refuse(c, Format("radius {0} must be finite and above 0", s.radius)), false;
      if (!std::isfinite(s.height)) return Refuse(c, Format("height {0} is not finite", s.height)), false;
      // 0, 1 and 2 mean X, Y and Z; other values go to the nearest of these, which also keeps
      // sc[axis] in range.
      int axis = std::clamp(s.direction, 0, 2);
      float along = std::fabs(sc[axis]);
      float across = axis == 0 ? MaxAbs(sc.y, sc.z) : axis == 1 ? MaxAbs(sc.x, sc.z) : MaxAbs(sc.x, sc.y);
      float rad = s.radius * across;
      if (!(rad > 0)) return Refuse(c, "its scale makes the radius 0"), false;
      // The height includes both caps, while Bullet wants only the part between them. Unscaled,
      // height 2 with radius 0.5 leaves 1; height 0.5 leaves 0, which is a sphere.
      float cyl = std::max(0.f, std::fabs(s.height) * along - 2.f * rad);
      r.volume = Math::PI * rad * rad * cyl + 4.f / 3.f * Math::PI * rad * rad * rad;
      if (axis == 0)
        r.shape = std::make_unique<btCapsuleShapeX>(rad, cyl);
      else if (axis == 1)
        r.shape = std::make_unique<btCapsuleShape>(rad, cyl);
      else
        r.shape = std::make_unique<btCapsuleShapeZ>(rad, cyl);
      break;
    }
    case ColliderShape::Kind::Mesh: {
      const auto& verts = *s.vertices;
      const auto& tris = *s.triangles;
      if (tris.size() < 3) return Refuse(c, "the mesh has no triangles"), false;
      if (tris.size() % 3 != 0)
        return Refuse(c, Format("the mesh has {0} triangle indices, not a multiple of 3", tris.size())),
               false;
      // Bullet reads vertices by index without checking the range, so one bad index refuses the
      // whole mesh.
      for (int i : tris)
        if (i < 0 || static_cast<size_t>(i) >= verts.size())
          return Refuse(c, Format("triangle index {0} is out of range ({1} vertices)", i, verts.size())),
                 false;
      // Bullet's vertex array keeps pointers into meshVerts and meshIndices. Both are therefore
      // the record's own copies and must not change while the shape exists; the old shape was
      // released above.
      r.meshVerts.clear();
      r.meshVerts.reserve(verts.size() * 3);
      for (const Vec3& v : verts) {
        if (!Math::IsFinite(v)) return Refuse(c, Format("vertex {0} is not finite", VecText(v))), false;
        Vec3 p = v * sc + center;
        r.meshVerts.insert(r.meshVerts.end(), {p.x, p.y, p.z});
      }
      r.meshIndices = tris;
      r.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(tris.size() / 3), r.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(verts.size()), r.meshVerts.data(), static_cast<int>(3 * sizeof(btScalar)));
      r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
      r.volume = 0;
      center = Vec3(0);  // baked into the vertices
      break;
    }
  }
  r.localCenter = center;
  r.shape->setUserPointer(&r);
  return true;
}

// World pose of a collider's own object (the shape centre).
bool PhysicsWorld::Impl::ObjectPose(const ColliderRec& r, btTransform& out) {
  Transform* t = r.t;
  Vec3 p = t->position();
  Quat q = t->rotation();
  // On failure out is left untouched, so callers must test the result before using the pose.
  if (!Math::IsFinite(p) || !Math::IsFinite(q)) return false;
  out = Pose(p + q * r.localCenter, q);
  return true;
}

// Takes the object out of the world but keeps it in the record, so that Attach can use it again.
void PhysicsWorld::Impl::RemoveOwnObject(ColliderRec& r) {
  if (r.inWorld) dyn.removeCollisionObject(r.object.get());
  if (r.object) layerIndex.Set(r.object.get(), r.indexed, 0);
  r.inWorld = false;
}

void PhysicsWorld::Impl::DetachFromBody(ColliderRec& r) {
  BodyRec* b = r.owner;
  if (!b) return;
  // A child index of 0 or more means the shape sits in the compound. It must leave before
  // BuildShape frees it; triggers have no place there and keep -1.
  if (r.child >= 0 && r.shape) b->compound.removeChildShape(r.shape.get());
  b->attached.erase(std::remove(b->attached.begin(), b->attached.end(), &r), b->attached.end());
  b->children.erase(std::remove(b->children.begin(), b->children.end(), &r), b->children.end());
  // The body's mass centre and inertia came from its set of shapes, so losing one calls for a new
  // build.
  b->needsBuild = true;
  r.owner = nullptr;
  r.child = -1;
  dirty = true;
}

// Builds a collider and puts it where it belongs: a body's compound, an
// own trigger object that follows the body, or static scenery.
void PhysicsWorld::Impl::Attach(ColliderRec& r) {
  r.needsAttach = false;
  r.rebuild = false;
  // Both must happen before BuildShape, which frees the old shape that the compound or the own
  // object may still use.
  DetachFromBody(r);
  RemoveOwnObject(r);
  r.built = BuildShape(r);
  r.c->simulated_ = false;
  r.layer = r.go->layer();
  r.trigger = r.c->isTrigger();
  r.version = r.t->poseVersion();
  if (!r.built) return;
  Rigidbody* rb = r.c->attachedRigidbody();
  // A Rigidbody without a record gives null here, and the collider is then placed as static
  // scenery.
  BodyRec* b = rb ? static_cast<BodyRec*>(rb->handle_) : nullptr;
  bool isMesh = r.c->Shape().kind == ColliderShape::Kind::Mesh;
  // A mesh that is a trigger passes: it gets its own object and never joins the compound.
  if (b && isMesh && !r.trigger) {
    Refuse(*r.c, Format("a triangle mesh cannot move with the Rigidbody of [{0}]", rb->name()));
    r.built = false;
    return;
  }
  if (b) {
    r.owner = b;
    b->attached.push_back(&r);
    // Build walks this list to number the compound's children, so sorting by serial makes their
    // order independent of the order of attaching.
    std::sort(b->attached.begin(), b->attached.end(),
              [](ColliderRec* x, ColliderRec* y) { return x->serial < y->serial; });
    b->needsBuild = true;
    if (!r.trigger) return;  // joins the compound when the body builds
  }
  btTransform pose;
  // Only scenery and triggers get this far; solid colliders of a body have returned.
  if (!ObjectPose(r, pose)) {
    Refuse(*r.c, "its position is not finite");
    // A trigger has already joined its body's list above, so that is undone; for scenery this does
    // nothing.
    DetachFromBody(r);
    r.built = false;
    return;
  }
  if (!r.object) {
    r.object = std::make_unique<btCollisionObject>();
    r.object->setUserPointer(&r);
    r.object->setUserIndex(kColliderObject);
  }
  // Needed for a reused object too, whose previous shape was freed by BuildShape.
  r.object->setCollisionShape(r.shape.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  r.object->setCollisionFlags(flags);
  r.object->setWorldTransform(pose);
  r.object->setInterpolationWorldTransform(pose);
  // Scenery sleeps (no bounds updates, no self pairs); triggers on bodies stay awake.
  r.object->forceActivationState(r.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  // Scenery enters at once. A trigger whose body is out of the world or refused waits for Build to
  // add it.
  if (!r.owner || (r.owner->inWorld && !r.owner->refused)) {
    dyn.addCollisionObject(r.object.get(), 1, -1);
    layerIndex.Set(r.object.get(), r.indexed, 1u << r.layer);
    r.inWorld = true;
    r.c->simulated_ = true;
  }
}

}  // namespace engine
