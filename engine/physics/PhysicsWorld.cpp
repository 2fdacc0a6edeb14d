#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

PhysicsWorld::Impl::Impl(PhysicsWorld& s) : self(s) {
  matrix.fill(0xffffffffu);
  filter.im = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  dyn.setGravity(ToBt(gravity));
  dyn.setForceUpdateAllAabbs(false);
  dyn.setInternalTickCallback(&TickCallback, this, false);
  // The solver stops iterating once its impulses have settled (the summed
  // squares of an iteration's impulse changes at or below this), instead of
  // always running all its iterations.
  dyn.getSolverInfo().m_leastSquaresResidualThreshold = 1e-6f;
  gCompoundChildShapePairCallback = &ChildShapesCollide;
  gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
  QuietTriggerPairs();
  LeanCompoundPairs();
}

PhysicsWorld::Impl::~Impl() {
  for (auto& j : joints)
    if (j->c) dyn.removeConstraint(j->c.get());
  for (auto& b : bodies)
    if (b->inWorld) dyn.removeRigidBody(b->body.get());
  for (auto& c : colliders)
    if (c->inWorld) dyn.removeCollisionObject(c->object.get());
}

StepWorld::StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // Freed as Bullet's destructor would free it.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = &islands_;
  m_ownsIslandManager = false;
}

namespace {

// The record of one of our own objects (scenery, triggers); null for bodies.
ColliderRec* OwnRecord(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderObject ? static_cast<ColliderRec*>(o->getUserPointer()) : nullptr;
}

}  // namespace

void StepWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
  // Bullet's first box leaves out the contact threshold its updates add.
  if (ColliderRec* r = OwnRecord(o)) r->boxFresh = false;
  sorted_ = false;
  if (btRigidBody::upcast(o)) {
    bodies_.push_back(o);
    return;
  }
  // Our own objects are all static (scenery and triggers); their flags are
  // set before they join and never change while they are in.
  if (o->isStaticOrKinematicObject()) {
    o->setIslandTag(-1);
    o->setCompanionId(-2);
    o->setHitFraction(1);
  }
  if (o->getActivationState() != ISLAND_SLEEPING) awake_.push_back(o);
}

void StepWorld::Forget(btCollisionObject* o) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), o), bodies_.end());
  awake_.erase(std::remove(awake_.begin(), awake_.end(), o), awake_.end());
  sorted_ = false;
}

void StepWorld::removeCollisionObject(btCollisionObject* o) {
  if (ColliderRec* r = OwnRecord(o)) r->boxFresh = false;
  Forget(o);
  btDiscreteDynamicsWorld::removeCollisionObject(o);
}

// Bullet's own removeRigidBody does not go through removeCollisionObject.
void StepWorld::removeRigidBody(btRigidBody* body) {
  Forget(body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void StepWorld::Sort() const {
  if (!sorted_) {
    auto byWorldIndex = [](const btCollisionObject* a, const btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    };
    bodyOrder_ = bodies_;
    std::sort(bodyOrder_.begin(), bodyOrder_.end(), byWorldIndex);
    moverOrder_ = bodyOrder_;
    moverOrder_.insert(moverOrder_.end(), awake_.begin(), awake_.end());
    std::sort(moverOrder_.begin(), moverOrder_.end(), byWorldIndex);
    sorted_ = true;
  }
}

const std::vector<btCollisionObject*>& StepWorld::Bodies() const {
  Sort();
  return bodyOrder_;
}

void StepWorld::updateAabbs() {
  Sort();
  auto& broadphase = static_cast<RayBroadphase&>(*getBroadphase());
  // World order: the broadphase finds new pairs in the order the boxes move.
  for (btCollisionObject* o : moverOrder_) {
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    // A trigger on a body moves only when the sync sets its pose (and box):
    // its box would come out the same, so only the broadphase's bookkeeping
    // of a box set again is left.
    if (ColliderRec* r = OwnRecord(o); r && r->boxFresh && broadphase.Restage(o->getBroadphaseHandle()))
      continue;
    UpdateBox(o);
  }
}

// As btCollisionWorld::updateSingleAabb. A moving body's box covers its
// world and its interpolation pose; where the two are the same (after a
// step: Bullet moves a body to its integrated pose and keeps that pose for
// interpolation too), the second box is the first, so it is not computed.
namespace {

// The shape's box at the object's pose. A body's compound keeps it while
// the pose (bit for bit), the compound's children and margin stay: after a
// step the box is made for the new pose, and the next step's bounds pass
// finds the body where it was.
void WorldBox(const btCollisionObject* o, btVector3& lo, btVector3& hi) {
  const btCollisionShape* shape = o->getCollisionShape();
  if (o->getUserIndex() != kBodyObject) return shape->getAabb(o->getWorldTransform(), lo, hi);
  auto* b = static_cast<BodyRec*>(o->getUserPointer());
  const btCompoundShape& c = b->compound;
  if (shape != &c) return shape->getAabb(o->getWorldTransform(), lo, hi);
  const btScalar margin = c.getMargin();
  if (b->boxRevision != c.getUpdateRevision() || b->boxChildren != c.getNumChildShapes() ||
      std::memcmp(&b->boxMargin, &margin, sizeof margin) != 0 ||
      std::memcmp(&b->boxPose, &o->getWorldTransform(), sizeof(btTransform)) != 0) {
    c.getAabb(o->getWorldTransform(), b->boxLo, b->boxHi);
    b->boxPose = o->getWorldTransform();
    b->boxRevision = c.getUpdateRevision();
    b->boxChildren = c.getNumChildShapes();
    b->boxMargin = margin;
  }
  lo = b->boxLo;
  hi = b->boxHi;
}

}  // namespace

void StepWorld::UpdateBox(btCollisionObject* o) {
  btVector3 lo, hi;
  WorldBox(o, lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  if (getDispatchInfo().m_useContinuous && o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
      !o->isStaticOrKinematicObject() &&
      std::memcmp(&o->getWorldTransform(), &o->getInterpolationWorldTransform(), sizeof(btTransform)) != 0) {
    btVector3 lo2, hi2;
    o->getCollisionShape()->getAabb(o->getInterpolationWorldTransform(), lo2, hi2);
    lo2 -= threshold;
    hi2 += threshold;
    lo.setMin(lo2);
    hi.setMax(hi2);
  }
  // Bullet's own call handles a runaway box (it takes the object out of the simulation).
  if (!o->isStaticObject() && !((hi - lo).length2() < btScalar(1e12))) return updateSingleAabb(o);
  getBroadphase()->setAabb(o->getBroadphaseHandle(), lo, hi, m_dispatcher1);
}

void StepWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* o : Bodies()) {
    auto* body = static_cast<btRigidBody*>(o);
    if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

// Bullet's pass predicts the next pose of every awake body to find the fast
// ones that need a swept contact. Only a body with a motion threshold can be
// one (the engine sets none), so without one the pass finds nothing and what
// it leaves is the hit fractions it resets.
void StepWorld::createPredictiveContacts(btScalar timeStep) {
  releasePredictiveContacts();
  const int n = m_nonStaticRigidBodies.size();
  bool sweeps = false;
  for (int i = 0; i < n; ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    body->setHitFraction(1);
    if (body->getCcdSquareMotionThreshold() != 0) sweeps = true;
  }
  if (sweeps) createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], n, timeStep);
}

// As Bullet's pass, which damps every moving body's velocities by
// (1 - damping) to the power of the step and predicts its pose; the factors
// are raised again only when the damping or the step changes. Bodies built
// elsewhere (with Bullet's extra damping, say) are damped by Bullet.
void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    if (body->getUserIndex() != kBodyObject) {
      body->applyDamping(timeStep);
    } else {
      auto& b = *static_cast<BodyRec*>(body->getUserPointer());
      const btScalar lin = body->getLinearDamping(), ang = body->getAngularDamping();
      if (!(b.dampingStep == timeStep && b.linearDamping == lin && b.angularDamping == ang)) {
        b.dampingStep = timeStep, b.linearDamping = lin, b.angularDamping = ang;
        b.linearFactor = btPow(btScalar(1) - lin, timeStep);
        b.angularFactor = btPow(btScalar(1) - ang, timeStep);
      }
      btVector3 v = body->getLinearVelocity();
      v *= b.linearFactor;
      body->setLinearVelocity(v);
      btVector3 w = body->getAngularVelocity();
      w *= b.angularFactor;
      body->setAngularVelocity(w);
    }
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

// As Bullet's passes over all objects, restricted to the bodies: scenery
// keeps what addCollisionObject gave it.
void StepIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  int index = 0;
  for (btCollisionObject* o : world_.Bodies()) {
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(1);
  }
  initUnionFind(index);
  findUnions(dispatcher, world);
}

void StepIslands::storeIslandActivationState(btCollisionWorld*) {
  int index = 0;
  for (btCollisionObject* o : world_.Bodies()) {
    if (!o->isStaticOrKinematicObject()) {
      o->setIslandTag(getUnionFind().find(index));
      getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
      o->setCompanionId(-1);
      ++index;
    } else {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    }
  }
}

// ---------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& w) : WorldSystem(w), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
  // Components still registered (world teardown) forget us.
  for (auto& r : impl_->colliders) {
    r->c->handle_ = nullptr, r->c->physics_ = nullptr;
    r->t->SetWatch(nullptr);
  }
  for (auto& b : impl_->bodies) b->rb->handle_ = nullptr, b->rb->physics_ = nullptr;
  for (auto& j : impl_->joints) j->j->handle_ = nullptr, j->j->physics_ = nullptr;
}

void* PhysicsWorld::nativeWorld() { return &impl_->dyn; }

Vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!Math::IsFinite(g)) {
    Log::Error(Format("[Physics] gravity {0} is not finite; ignored", VecText(g)));
    return;
  }
  impl_->gravity = g;
  impl_->dyn.setGravity(ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->body && b->rb->useGravity) b->body->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error(Format("[Physics] IgnoreLayerCollision: layers {0} and {1} must be in 0..31", a, b));
    return;
  }
  auto& m = impl_->matrix;
  if (ignore) {
    m[static_cast<size_t>(a)] &= ~(1u << b);
    m[static_cast<size_t>(b)] &= ~(1u << a);
  } else {
    m[static_cast<size_t>(a)] |= 1u << b;
    m[static_cast<size_t>(b)] |= 1u << a;
  }
  // Existing pairs are looked at again under the new matrix.
  auto* cache = impl_->broadphase.getOverlappingPairCache();
  for (auto& r : impl_->colliders)
    if (r->inWorld) cache->cleanProxyFromPairs(r->object->getBroadphaseHandle(), &impl_->dispatcher);
  for (auto& bd : impl_->bodies)
    if (bd->inWorld) cache->cleanProxyFromPairs(bd->body->getBroadphaseHandle(), &impl_->dispatcher);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !impl_->Collides(a, b);
}

int PhysicsWorld::LayerCollisionMask(int layer) const {
  if (layer < 0 || layer > 31) return 0;
  return static_cast<int>(impl_->matrix[static_cast<size_t>(layer)]);
}

bool PhysicsWorld::exactRayTests() const { return impl_->exactRays; }
void PhysicsWorld::SetQuietTriggerPairs(bool quiet) { impl_->quietTriggers = quiet; }
void PhysicsWorld::SetLeanCompoundPairs(bool lean) { impl_->leanCompounds = lean; }
void PhysicsWorld::SetExactRayTests(bool exact, bool boxes) {
  impl_->exactRays = exact;
  impl_->exactBoxRays = boxes;
}

const std::vector<ContactPair>& PhysicsWorld::Contacts() const { return impl_->contacts; }

size_t PhysicsWorld::colliderCount() const {
  size_t n = 0;
  for (auto& r : impl_->colliders) n += r->c->simulated_ ? 1 : 0;
  return n;
}

size_t PhysicsWorld::bodyCount() const {
  size_t n = 0;
  for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
  return n;
}

// --- registration ----------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->handle_) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->im = impl_.get();
  rec->c = c;
  rec->serial = c->serial();
  rec->t = c->transform();
  rec->go = c->gameObject();
  rec->order = impl_->nextOrder++;
  c->handle_ = rec.get();
  c->physics_ = this;
  impl_->Watch(*rec);
  // A body above this collider rebuilds once it joins.
  impl_->NeedsAttach(*rec);
  impl_->colliders.push_back(std::move(rec));
  impl_->dirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  auto* r = static_cast<ColliderRec*>(c->handle_);
  if (!r) return;
  impl_->DetachFromBody(*r);
  impl_->RemoveOwnObject(*r);
  impl_->Unlist(*r);
  c->handle_ = nullptr;
  c->simulated_ = false;
  auto& v = impl_->colliders;
  v.erase(std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == r; }));
  impl_->dirty = true;
}

void PhysicsWorld::ColliderChanged(Collider* c, bool rebuild) {
  auto* r = static_cast<ColliderRec*>(c->handle_);
  if (!r) return;
  r->rebuild = r->rebuild || rebuild;
  impl_->Touch(*r);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  ++bodiesVersion_;
  if (rb->handle_) return;
  auto rec = std::make_unique<BodyRec>();
  rec->im = impl_.get();
  rec->rb = rb;
  rec->serial = rb->serial();
  rb->handle_ = rec.get();
  rb->physics_ = this;
  // Colliders below that were scenery (or another body's) join this body.
  for (Collider* c : rb->GetComponentsInChildren<Collider>())
    if (auto* r = static_cast<ColliderRec*>(c->handle_)) impl_->NeedsAttach(*r);
  impl_->bodies.push_back(std::move(rec));
  impl_->dirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  ++bodiesVersion_;
  auto* b = static_cast<BodyRec*>(rb->handle_);
  if (!b) return;
  impl_->RemoveBodyRec(*b);
}

void PhysicsWorld::RefuseBody(Rigidbody* rb) {
  auto* b = static_cast<BodyRec*>(rb->handle_);
  if (!b) return;
  b->refused = true;
  b->needsBuild = false;
  b->version = rb->transform()->poseVersion();
  impl_->TakeOut(*b);
}

void PhysicsWorld::AddWheel(WheelCollider* w) {
  auto& v = impl_->wheels;
  if (std::find(v.begin(), v.end(), w) == v.end()) v.push_back(w);
  impl_->wheelOrderStale = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider* w) {
  auto& v = impl_->wheels;
  v.erase(std::remove(v.begin(), v.end(), w), v.end());
  impl_->wheelOrderStale = true;
}

// Each wheel sees the impulses of the wheels before it, so the order favours
// one side. Taken front to back and, on each axle, left to right on even
// steps and right to left on odd ones (places in their body's frame, in
// millimetres so that mirrored wheels tie where they should), a car
// symmetric about its middle line is treated alike on both sides and keeps
// its line. Wheels are kept with the first wheel of their body.
void PhysicsWorld::Impl::OrderWheels() {
  struct Key {
    size_t group;
    long across, along;
    size_t index;
    WheelCollider* w;
  };
  std::vector<Key> keys;
  std::vector<const Rigidbody*> owners;
  for (size_t i = 0; i < wheels.size(); ++i) {
    WheelCollider* w = wheels[i];
    const Rigidbody* rb = w->attachedRigidbody();
    size_t group = std::find(owners.begin(), owners.end(), rb) - owners.begin();
    if (group == owners.size()) owners.push_back(rb);
    Vec3 at = w->transform()->position();
    if (rb) at = rb->transform()->InverseTransformPoint(at);
    keys.push_back({group, std::lround(at.x * 1000.f), std::lround(at.z * 1000.f), i, w});
  }
  for (int odd = 0; odd < 2; ++odd) {
    std::sort(keys.begin(), keys.end(), [odd](const Key& a, const Key& b) {
      if (a.group != b.group) return a.group < b.group;
      if (a.along != b.along) return a.along > b.along;
      if (a.across != b.across) return odd ? a.across > b.across : a.across < b.across;
      return a.index < b.index;
    });
    wheelOrder[odd].clear();
    for (const Key& k : keys) wheelOrder[odd].push_back(k.w);
  }
  wheelOrderStale = false;
}

void PhysicsWorld::AddJoint(Joint* j) {
  if (j->handle_) return;
  auto rec = std::make_unique<JointRec>();
  rec->j = j;
  j->handle_ = rec.get();
  j->physics_ = this;
  impl_->joints.push_back(std::move(rec));
  impl_->dirty = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  auto* r = static_cast<JointRec*>(j->handle_);
  if (!r) return;
  impl_->DropConstraint(*r);
  j->handle_ = nullptr;
  auto& v = impl_->joints;
  v.erase(std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == r; }));
}

// --- the step --------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
  impl_->DetectChanges();
  impl_->ApplyChanges();
  impl_->PushPoses();
  impl_->layerIndex.BoundsMoved();
}

void PhysicsWorld::FixedStep(float dt) {
  Impl& im = *impl_;
  if (!(dt > 0)) return;
  im.dt = dt;
  im.DetectChanges();
  im.ApplyChanges();
  im.PushPoses();
  im.layerIndex.BoundsMoved();
  if (im.wheelOrderStale) im.OrderWheels();
  for (WheelCollider* w : im.wheelOrder[im.stepCount++ % 2]) w->Simulate(*this, dt);
  im.PushMotion();
  im.dyn.stepSimulation(dt, 0, dt);
  im.CheckBrokenJoints();
  im.PullPoses();
  im.dyn.updateAabbs();
  im.layerIndex.BoundsMoved();
  im.DeliverTriggers();
}
}  // namespace engine
