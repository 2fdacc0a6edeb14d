#pragma once
#include <initializer_list>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace Vantor::Game::Car {
class Car;
}
namespace Vantor::Game::Enemy::Zombie::Big {
class ZombieBigEnemy;
}
namespace Vantor::Game::Fx {
class FxKillTriger;
}

namespace Vantor::Game::DevAids {

/// Drives the car as a player would: it holds the pointer on the left or
/// right half of the screen (through the game's own input) when a wall ahead
/// comes near, turning to the side with more room; with no wall to avoid it
/// swerves from the nearest danger on its path (a robot, a robot firing its
/// lasers, a kill zone); with nothing to avoid it steers back to the road's
/// line, so that a swerve does not leave it drifting into the kerb.
class Autopilot : public engine::Behaviour {
 public:
  enum class Hold { None, Left, Right };

  void Update() override;
  /// A danger in the car's frame: metres ahead, metres to the right of the
  /// car's line (negative: left), and how wide it is around that point.
  struct Threat {
    float ahead = 0;
    float side = 0;
    float radius = 0;
  };

  /// The hold for the free distances seen ahead-left, ahead and ahead-right.
  Hold Decide(float left, float ahead, float right) const;
  /// The hold that keeps the car off `threat`, given the room on each side;
  /// None when it is not on the car's path or there is no room to swerve.
  Hold Dodge(const Threat& threat, float left, float right) const;
  /// The nearest danger ahead on or near the line from `at` along `fwd`
  /// (level, unit length), if any.
  std::optional<Threat> NearestThreat(const engine::Vec3& at, const engine::Vec3& fwd) const;
  /// The road's line: where the car started and its heading then (a
  /// straight road; Update sets it at each car's first frame).
  void SetRoad(const engine::Vec3& start, const engine::Vec3& dir);
  /// With nothing to avoid: the hold that brings the car back along the
  /// road's line, None when it already heads that way.
  Hold KeepToRoad(const engine::Vec3& at, const engine::Vec3& fwd) const;
  /// Whether a robot stands ahead (up to `threatAhead`) within twice
  /// `sideMargin` of the car's line on the side that `side` turns to.
  bool RobotOnSide(const engine::Vec3& at, const engine::Vec3& fwd, Hold side) const;
  Hold hold() const { return hold_; }

  float lookAhead = 22;                   ///< metres of road looked at
  float turnAhead = 14;                   ///< a wall nearer than this ahead makes it turn
  float sideMargin = 3.5f;                ///< a wall nearer than this to the side makes it turn away
  int layerMask = (1 << 10) | (1 << 13);  ///< what counts as a wall (static scenery and props)
  float threatAhead = 16;                 ///< dangers nearer than this ahead are avoided
  float threatMargin = 1.5f;              ///< room kept between the car's line and a danger
  float carRadius = 1.1f;                 ///< half the car's width, swept ahead
  float roadAim = 25;                     ///< metres ahead on the road's line it heads for
  float keepAngle = 3;                    ///< degrees off that heading it lets pass

 private:
  float Free(const engine::Vec3& from, const engine::Vec3& dir) const;
  float Sweep(const engine::Vec3& from, const engine::Vec3& dir) const;
  /// One look: a ray, or a sweep of a sphere of `radius`, cast only when
  /// its exact distance is needed.
  struct Look {
    const Autopilot& pilot;
    engine::Vec3 from, dir;
    float radius = 0;
    bool sweep = false;
    std::optional<float> exact = std::nullopt;
    float Exact();
    /// Exact() * scale >= d, without casting when the look is surely free that far.
    bool AtLeast(float d, float scale = 1);
  };
  /// A look and the distance (over `scale`) it must surely be free to.
  struct Reach {
    const Look& look;
    float d, scale;
  };
  /// The box that holds the look's first `d` metres with a slack; false
  /// when the look cannot be settled that way (`d` out of its range).
  bool LookBox(const Look& l, float d, engine::Vec3& lo, engine::Vec3& hi) const;
  /// Nothing on the mask has bounds meeting the box: a look inside it
  /// answers more than the box's reach.
  bool Clear(const engine::Vec3& lo, const engine::Vec3& hi) const;
  /// All the reaches are surely free (one box test for all).
  bool AllClear(std::initializer_list<Reach> reaches) const;
  void Apply(Hold h);
  Hold hold_ = Hold::None;
  engine::Ref<Car::Car> roadCar_;  ///< the car the road's line was taken from
  bool roadKnown_ = false;
  engine::Vec3 roadStart_{}, roadDir_{0, 0, 1};
  // Asked for every frame; robots and kill zones seldom come and go.
  mutable engine::ObjectsOfType<Enemy::Zombie::Big::ZombieBigEnemy> robots_;
  mutable engine::ObjectsOfType<Fx::FxKillTriger> zones_;
};

}  // namespace Vantor::Game::DevAids
