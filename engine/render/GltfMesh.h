#pragma once
// Mesh files: glTF 2.0 (.glb or .gltf) under content/meshes/, referenced by
// name ({"name": "car_body"} is meshes/car_body.glb). Every triangle
// primitive of the file's default scene is merged into one mesh, node
// transforms baked in and each primitive's base colour kept as vertex
// colour. glTF is right-handed (+X left); the mesh is mirrored into the
// engine's left-handed axes (+X right) with its winding turned.
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace engine {

/// The file's mesh, or nullptr with `error` naming the place in the file.
std::unique_ptr<Mesh> LoadGltfMesh(const std::string& file, std::string& error);

/// What content gets for a file that cannot be read: a magenta cube marked
/// as a placeholder, so the object still shows where it stands.
std::unique_ptr<Mesh> MakePlaceholderMesh(const std::string& name);

}  // namespace engine
