#pragma once
// The base of the joints: holds its own object's Rigidbody to a connected
// body. Clearing the connected body lets the body go (nothing holds it);
// destroying or disabling the joint does the same. The joint's frame is taken
// where the bodies stand when it connects.
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class PhysicsWorld;

/// What a joint asks the physics world to build, in world space.
struct JointDesc {
  enum class Kind { Fixed, Hinge, Character };
  Kind kind = Kind::Fixed;
  Vec3 anchor{0};      ///< world point where the bodies meet
  Vec3 axis{1, 0, 0};  ///< hinge axis / twist axis (unit)
  Vec3 swingAxis{0, 1, 0};
  bool useLimits = false;
  float minAngle = 0;  ///< degrees (hinge)
  float maxAngle = 0;
  float twistLimit = 0;  ///< degrees either way (character)
  float swing1Limit = 0;
  float swing2Limit = 0;
};

class Joint : public Behaviour {
 public:
  ~Joint() override;

  /// The body held; none lets go.
  Ref<Rigidbody> connectedBody;
  /// Where the joint sits, in the object's local space.
  Vec3 anchor{0};
  /// Local axis of a hinge, or the twist axis of a character joint.
  Vec3 axis{1, 0, 0};
  /// Force and torque above which the joint breaks and is destroyed.
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();
  /// Whether the two bodies still collide with each other.
  bool enableCollision = false;

  Rigidbody* ConnectedBody() const { return connectedBody.get(); }
  /// Sets or clears (nullptr) the connected body; takes effect before the next step.
  void SetConnectedBody(Rigidbody* body) { connectedBody = body; }
  /// True while a constraint holds the two bodies.
  bool isConnected() const { return connected_; }
  /// The body of the joint's own object.
  Rigidbody* body() const;

  void OnEnable() override;
  void OnDisable() override;

  virtual JointDesc Describe() const = 0;
  virtual const char* KindName() const = 0;

 private:
  friend class PhysicsWorld;
  void* handle_ = nullptr;
  bool connected_ = false;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
