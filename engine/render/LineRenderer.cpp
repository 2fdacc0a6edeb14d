/*
 * Keeps the list of points behind a line and guards access by index, then registers the fields.
 * Writes and reads outside the list are both harmless, but only a write reports it.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"

namespace engine {

// A negative count is taken as 0. Growing keeps the points already set; shrinking drops them from
// the end.
void LineRenderer::SetPositionCount(int n) { positions_.resize(n < 0 ? 0 : static_cast<size_t>(n), Vec3(0)); }

void LineRenderer::SetPosition(int index, const Vec3& p) {
  if (index < 0 || index >= positionCount()) {
    // With two points, index 2 lands here and the line stays as it was.
    Log::Error(Format("[LineRenderer.SetPosition] {0}: index {1} is outside the line of {2} points", name(),
                      index, positionCount()));
    return;
  }
  positions_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  // No error is logged, so a caller can't tell this answer from a real point at the origin.
  if (index < 0 || index >= positionCount()) return Vec3(0);
  return positions_[static_cast<size_t>(index)];
}

const bool LineRenderer::kRegistered = (Register<LineRenderer, Renderer>("LineRenderer")
                                            .Field("positions", &LineRenderer::positions_)
                                            .Field("useWorldSpace", &LineRenderer::useWorldSpace_)
                                            .Field("startWidth", &LineRenderer::startWidth_)
                                            .Field("endWidth", &LineRenderer::endWidth_)
                                            .Field("startColor", &LineRenderer::startColor_)
                                            .Field("endColor", &LineRenderer::endColor_),
                                        true);

}  // namespace engine
