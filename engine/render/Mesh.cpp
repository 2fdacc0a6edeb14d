/*
 * Keeps a mesh's arrays consistent while its loading or reshaping may still be outstanding.
 * Deferred work waits in read_ and pending_; the data accessors flush it through
 * ApplyPendingUpdate, and RunPending does the work. SetTriangles refreshes the bounds itself,
 * while normals, and bounds after moved vertices, wait for an explicit recalculation.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Register.h"

namespace engine {

Mesh::Mesh() { SetType(&TypeOf<Mesh>()); }

Mesh::Mesh(std::string name) : Mesh() { SetName(std::move(name)); }

void Mesh::RunPending() const {
  // Meshes are never made const; the read and the update write through the accessors' view.
  auto& self = const_cast<Mesh&>(*this);
  if (read_) {
    // The slot is emptied before the call, so accessors used during the work find nothing to run
    // and don't recurse into it.
    auto read = std::move(read_);
    read_ = nullptr;
    std::unique_ptr<Mesh> m = read();
    self.vertices_ = std::move(m->vertices_);
    self.normals_ = std::move(m->normals_);
    self.uv_ = std::move(m->uv_);
    self.triangles_ = std::move(m->triangles_);
    self.colors_ = std::move(m->colors_);
    self.bounds_ = m->bounds_;
    self.placeholder_ = m->placeholder_;
    // Data has arrived, so a copy made at an earlier revision is now stale.
    ++self.revision_;
  }
  if (!pending_) return;
  // Runs after the read, so the update sees the file's vertices and its changes are not
  // overwritten by them.
  auto update = std::move(pending_);
  pending_ = nullptr;
  update(self);
}

void Mesh::CopyFrom(const Mesh& o) {
  // Both sides are flushed: the source to copy its real data, this mesh so that leftover work
  // can't overwrite the copy later. The name is not copied.
  o.ApplyPendingUpdate();
  ApplyPendingUpdate();
  vertices_ = o.vertices_;
  normals_ = o.normals_;
  uv_ = o.uv_;
  triangles_ = o.triangles_;
  colors_ = o.colors_;
  bounds_ = o.bounds_;
  placeholder_ = o.placeholder_;
  ++revision_;
}

void Mesh::Clear() {
  // Outstanding work is dropped without running; otherwise the next accessor would fill the
  // cleared mesh again.
  pending_ = nullptr;
  read_ = nullptr;
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  triangles_.clear();
  colors_.clear();
  bounds_ = {};
  ++revision_;
}

bool Mesh::SetTriangles(std::vector<int> indices) {
  if (indices.size() % 3 != 0) {
    Log::Error(
        Format("[Mesh.SetTriangles] {0}: {1} indices are not whole triangles", name(), indices.size()));
    return false;
  }
  // Needed even for an empty list, which skips the loop: a read still waiting would later replace
  // the new triangles.
  ApplyPendingUpdate();
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] < 0 || indices[i] >= vertexCount()) {
      Log::Error(Format("[Mesh.SetTriangles] {0}: index {1} names vertex {2} of {3}", name(), i, indices[i],
                        vertexCount()));
      return false;
    }
  triangles_ = std::move(indices);
  ++revision_;
  RecalculateBounds();
  return true;
}

void Mesh::RecalculateNormals() {
  ApplyPendingUpdate();
  normals_.assign(vertices_.size(), Vec3(0));
  const size_t whole = triangles_.size() / 3 * 3;
  // Holds the lowest damaged triangle, SIZE_MAX for none. With 7 indices whole is 6, so it starts
  // at 2, and a bad triangle found earlier in the list lowers it.
  size_t firstBad = whole == triangles_.size() ? SIZE_MAX : whole / 3;  // a trailing partial triangle
  const int count = static_cast<int>(vertices_.size());
  auto valid = [count](int i) { return i >= 0 && i < count; };
  for (size_t t = 0; t < whole; t += 3) {
    int ia = triangles_[t], ib = triangles_[t + 1], ic = triangles_[t + 2];
    if (!valid(ia) || !valid(ib) || !valid(ic)) {
      firstBad = std::min(firstBad, t / 3);
      continue;
    }
    const Vec3 &a = vertices_[static_cast<size_t>(ia)], &b = vertices_[static_cast<size_t>(ib)],
               &c = vertices_[static_cast<size_t>(ic)];
    // The cross product's length is twice the area: larger faces weigh more.
    Vec3 n = Math::Cross(b - a, c - a);
    // Sums are left unnormalised until all triangles are in, so the area weighting survives.
    normals_[static_cast<size_t>(ia)] += n;
    normals_[static_cast<size_t>(ib)] += n;
    normals_[static_cast<size_t>(ic)] += n;
  }
  for (Vec3& n : normals_) n = Math::Normalized(n);
  ++revision_;
  if (firstBad != SIZE_MAX)
    Log::Error(
        Format("[Mesh.RecalculateNormals] {0}: triangle {1} names missing vertices; damaged triangles "
               "are skipped",
               name(), firstBad));
}

void Mesh::RecalculateBounds() {
  ApplyPendingUpdate();
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  Vec3 lo = vertices_[0], hi = vertices_[0];
  for (const Vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

const bool Mesh::kRegistered = (Register<Mesh, Asset>("Mesh")
                                    .Field("vertices", &Mesh::vertices_)
                                    .Field("normals", &Mesh::normals_)
                                    .Field("uv", &Mesh::uv_)
                                    .Field("triangles", &Mesh::triangles_)
                                    .Field("colors", &Mesh::colors_),
                                true);

}  // namespace engine
