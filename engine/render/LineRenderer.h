#pragma once
// A polyline drawn through its positions (world space by default), with a
// width and colour at each end. Lasers set two points every frame.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  /// New points are at the origin.
  void SetPositionCount(int n);
  /// An index outside 0..positionCount-1 is refused with an error.
  void SetPosition(int index, const Vec3& p);
  /// The point, or (0, 0, 0) for an index outside the line.
  Vec3 GetPosition(int index) const;
  const std::vector<Vec3>& positions() const { return positions_; }
  void SetPositions(std::vector<Vec3> p) { positions_ = std::move(p); }

  bool useWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool v) { useWorldSpace_ = v; }
  float startWidth() const { return startWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float w) { endWidth_ = w; }
  /// Both widths at once.
  void SetWidth(float start, float end) {
    startWidth_ = start;
    endWidth_ = end;
  }
  const Color& startColor() const { return startColor_; }
  void SetStartColor(const Color& c) { startColor_ = c; }
  const Color& endColor() const { return endColor_; }
  void SetEndColor(const Color& c) { endColor_ = c; }

 private:
  static const bool kRegistered;
  std::vector<Vec3> positions_{Vec3(0), Vec3(0, 0, 1)};
  bool useWorldSpace_ = true;
  float startWidth_ = 1;
  float endWidth_ = 1;
  Color startColor_;
  Color endColor_;
};

}  // namespace engine
