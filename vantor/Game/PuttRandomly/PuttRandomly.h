#pragma once
#include <list>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::PuttRandomly {

/// An area or a footprint: width along x, length along z.
struct Size {
  float width = 0;
  float length = 0;
  engine::Vec3 ToVector3() const { return {width, 0, length}; }
};

/// A rectangle in area coordinates: x along the area's width, y along its length.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  ///< corner and size
  engine::Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Strict overlap: rectangles that only touch at an edge do not overlap.
  bool Overlaps(const Rect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
};

/// One kind of prop to scatter.
struct PrefabPut {
  engine::Ref<engine::GameObject> unitPrefab;
  int amount = 0;
  int amountMax = 0;
  Size sizeMin;
  float putRotate = 0;
  bool randomRotate = false;
  bool onlyNintyDegrees = false;
  bool randomSpriteScale = false;
  float spriteMin = 1;
  float spriteMax = 1;

  /// A footprint-sized rectangle centred at a random point of the zone; it
  /// may reach half its size beyond the zone.
  Rect GenerateRandomLocation(const Size& zone) const;
};

/// One placed prop.
struct ArrangePrefabs {
  Rect Location;
  engine::Ref<engine::GameObject> Prefab;
  engine::Vec3 WorldPosition{0};
};

/// Scatters props of several kinds over a rectangle centred on the placer,
/// their footprints never overlapping.
class PuttRandomly : public engine::Behaviour {
 public:
  static constexpr int kTriesPerProp = 15;

  void Awake() override { isArrangeDone_ = false; }
  void Start() override;
  void Arrange();

  bool isArrangeDone() const { return isArrangeDone_; }
  const std::list<ArrangePrefabs>& arrange() const { return arrange_; }

  Size size;
  std::vector<PrefabPut> prefabs;

 private:
  std::list<ArrangePrefabs> arrange_;
  bool isArrangeDone_ = false;
};

}  // namespace Vantor::Game::PuttRandomly
