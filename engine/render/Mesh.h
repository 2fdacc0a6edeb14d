#pragma once
// A triangle mesh asset with writable vertices. Normals and bounds are
// recomputed on request (after the vertices moved). Triangles are index
// triples; front faces wind clockwise seen from the front, so a face's normal
// is Cross(b - a, c - a).
//
// A behaviour that reshapes a mesh every frame (a rippling surface) may hand
// the work over as a pending update instead: it runs on the next read or
// write of the mesh's data, so a mesh nobody draws or reads costs nothing.
// A mesh file is read the same way: at the first use of its data, so a
// headless run never reads the meshes it only would have drawn.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace engine {

class Mesh : public Asset {
 public:
  Mesh();
  explicit Mesh(std::string name);

  /// A copy of another mesh's data (a per-object instance of a shared mesh).
  void CopyFrom(const Mesh& other);
  void Clear();

  /// Runs at the next use of the mesh's data (any accessor below), once. A
  /// newer update replaces one that has not run, so each must write all it
  /// changes from scratch. Whoever sets one clears or applies it before the
  /// state it reads goes away.
  void SetPendingUpdate(std::function<void(Mesh&)> update) { pending_ = std::move(update); }
  /// Runs the deferred read and the pending update now (nothing when there is none).
  void ApplyPendingUpdate() const {
    if (read_ || pending_) RunPending();
  }
  bool hasPendingUpdate() const { return static_cast<bool>(pending_); }
  /// The mesh's data comes from `read` (never null: a stand-in for a bad
  /// file) at the first use of the data, before any pending update; only
  /// the name is the mesh's own until then.
  void SetDeferredRead(std::function<std::unique_ptr<Mesh>()> read) { read_ = std::move(read); }
  bool hasDeferredRead() const { return static_cast<bool>(read_); }

  const std::vector<Vec3>& vertices() const {
    ApplyPendingUpdate();
    return vertices_;
  }
  void SetVertices(std::vector<Vec3> v) {
    ApplyPendingUpdate();
    vertices_ = std::move(v);
    ++revision_;
  }
  int vertexCount() const {
    ApplyPendingUpdate();
    return static_cast<int>(vertices_.size());
  }
  const std::vector<Vec3>& normals() const {
    ApplyPendingUpdate();
    return normals_;
  }
  void SetNormals(std::vector<Vec3> n) {
    ApplyPendingUpdate();
    normals_ = std::move(n);
    ++revision_;
  }
  const std::vector<Vec2>& uv() const {
    ApplyPendingUpdate();
    return uv_;
  }
  void SetUV(std::vector<Vec2> uv) {
    ApplyPendingUpdate();
    uv_ = std::move(uv);
    ++revision_;
  }
  /// Per-vertex colours (models carry their paint this way); empty for white.
  const std::vector<Color>& colors() const {
    ApplyPendingUpdate();
    return colors_;
  }
  void SetColors(std::vector<Color> c) {
    ApplyPendingUpdate();
    colors_ = std::move(c);
    ++revision_;
  }
  const std::vector<int>& triangles() const {
    ApplyPendingUpdate();
    return triangles_;
  }
  /// Refused with an error (the mesh keeps its triangles) when the count is
  /// not a multiple of 3 or an index names no vertex. Recomputes the bounds.
  bool SetTriangles(std::vector<int> indices);

  /// Area-weighted vertex normals from the triangles; a vertex on no
  /// triangle gets (0, 0, 0). Triangles naming missing vertices (from
  /// damaged data) are reported once and skipped.
  void RecalculateNormals();
  /// The box around the vertices (empty at the origin for no vertices).
  void RecalculateBounds();
  const Bounds& bounds() const {
    ApplyPendingUpdate();
    return bounds_;
  }
  /// Grows with every change of the data, so a GPU copy knows when it is stale.
  uint64_t revision() const {
    ApplyPendingUpdate();
    return revision_;
  }
  /// True for the stand-in a mesh file that could not be read was given.
  bool placeholder() const {
    ApplyPendingUpdate();
    return placeholder_;
  }
  void SetPlaceholder(bool v) { placeholder_ = v; }

 private:
  static const bool kRegistered;
  void RunPending() const;

  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uv_;
  std::vector<int> triangles_;
  std::vector<Color> colors_;
  Bounds bounds_;
  uint64_t revision_ = 0;
  bool placeholder_ = false;
  mutable std::function<void(Mesh&)> pending_;
  mutable std::function<std::unique_ptr<Mesh>()> read_;
};

}  // namespace engine
