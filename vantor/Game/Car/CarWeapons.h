#pragma once
// What the car asks of the weapons on it. The gun manager on the child
// "Guns", its guns and the crushing weight implement these; the car finds
// them with GetComponent (a cross-cast), so it builds and runs without them.

namespace Vantor::Game::Car {

/// A gun as the car sees it (implemented by Guns::Gun).
class ICarGun {
 public:
  virtual ~ICarGun() = default;
  /// An ammunition gift: the gun is filled up.
  virtual void OnCompleteAmmo() = 0;
};

/// The gun manager as the car sees it (implemented by Guns::GunManager).
class ICarGunManager {
 public:
  virtual ~ICarGunManager() = default;
  /// The gun shown now; nullptr when no gun is owned.
  virtual ICarGun* CurrentGun() const = 0;
  virtual void OnChange() = 0;
  /// The car was turned off with hiding.
  virtual void HideAllGun() = 0;
  /// The car got stuck: the current gun stays out.
  virtual void StackGun() = 0;
};

/// The crushing weight that registered with the car (implemented by
/// CrushBullet::CurshingBullet).
class ICarCrushingWeight {
 public:
  virtual ~ICarCrushingWeight() = default;
  /// Clears its lastJoint: the chain is no longer watched.
  virtual void OnDisconnect() = 0;
};

}  // namespace Vantor::Game::Car
