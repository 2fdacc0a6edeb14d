#pragma once
// Writes objects back into the content format ContentReader reads: scene and
// template files from object trees, data-asset files from assets. Every
// registered field is written. References are written in the form content
// names them: objects of the written trees by path, template roots by
// template name, shared assets by path or name (through the AssetDatabase).
// An object the reader made from a template is written as an instance of it
// with only what differs from the template (overrides, additions, removals).
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/io/ContentFault.h"

namespace engine {

class AssetDatabase;

class ContentWriter {
 public:
  /// `db` names shared assets and templates; without one they cannot be written.
  explicit ContentWriter(const AssetDatabase* db) : db_(db) {}
  /// Writes instances out in full, as plain objects.
  ContentWriter& ExpandInstances(bool on = true) {
    expand_ = on;
    return *this;
  }

  /// A reference the format cannot express (an object outside the written
  /// trees, an asset made in code) is written as null and reported.
  std::string WriteScene(const std::string& name, const std::vector<GameObject*>& roots,
                         ContentFaults* faults = nullptr) const;
  std::string WriteTemplate(const std::string& name, const GameObject& root,
                            ContentFaults* faults = nullptr) const;
  std::string WriteAsset(const Asset& asset, ContentFaults* faults = nullptr) const;

 private:
  const AssetDatabase* db_;
  bool expand_ = false;
};

}  // namespace engine
