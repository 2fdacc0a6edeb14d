#pragma once
// The content of a world: data assets by path, templates by name, text
// resources and other named assets (clips, sprites) by name. Each is loaded
// once, on first use, and shared by everything that references it; all of it
// outlives scene changes (the database is a world system).
//
// Layout below the content root:
//   scenes/<name>.json      scene files (SceneManager)
//   templates/<name>.json   template files: one object tree Instantiate copies
//   assets/<path>.json      data assets: one typed object per file
//   text/<name>.xml|.txt    text resources (behaviour trees and the like)
//   other folders           named asset kinds registered by other modules
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/World.h"
#include "engine/io/ContentFault.h"

namespace engine {

/// How a module's assets are found by name: a file `<folder>/<name><ext>`
/// below the content root, tried in the order of `extensions`.
struct NamedAssetKind {
  std::string folder;
  std::vector<std::string> extensions;
  /// Makes the asset from a file; nullptr with `error` set when it cannot.
  std::function<std::unique_ptr<Asset>(const std::string& file, std::string& error)> load;
  /// For kinds whose `load` gives a stand-in for a bad file (so the objects
  /// using it still load): false with `error` when the file is bad. The
  /// content check asks this instead of loading.
  std::function<bool(const std::string& file, std::string& error)> check{};
};

/// The form in which content names a shared object (the writer uses it).
struct ContentKey {
  enum class Form { Asset, Named, Template };
  Form form = Form::Asset;
  std::string key;  ///< asset path, name or template name
};

/// An object tree the reader made from a template (a template instance):
/// the writer writes it back as an instance with only what differs.
struct InstanceRecord {
  std::string templateName;
  Ref<GameObject> root;  ///< the copy's root
  /// Each object and component of the template with its copy; an entry whose
  /// copy has gone was removed by an override.
  std::vector<std::pair<RefBase, RefBase>> copies;
};

class AssetDatabase : public WorldSystem {
 public:
  explicit AssetDatabase(World& w);
  ~AssetDatabase() override;

  /// The content folder ("content" by default).
  void SetRoot(std::string dir);
  const std::string& root() const { return root_; }
  /// `<root>/<folder>/<name><ext>`
  std::string FilePath(const std::string& folder, const std::string& name, const std::string& ext) const;

  // Each load below reports its faults into `faults` when given, otherwise
  // logs them as errors. A file that failed once stays failed.

  /// The data asset at `assets/<path>.json`; nullptr when it cannot be loaded.
  Asset* LoadAsset(const std::string& path, ContentFaults* faults = nullptr);
  template <class T>
  T* LoadAsset(const std::string& path, ContentFaults* faults = nullptr) {
    return dynamic_cast<T*>(LoadAsset(path, faults));
  }
  /// The root of the template `templates/<name>.json` (in the template store).
  GameObject* LoadTemplate(const std::string& name, ContentFaults* faults = nullptr);
  /// The text resource `text/<name>.xml` (or .txt).
  TextAsset* LoadText(const std::string& name, ContentFaults* faults = nullptr);
  /// A named asset of the type (or a subtype): one added with AddNamed, or
  /// one of a registered kind found by its file.
  Asset* FindNamed(const TypeInfo& type, const std::string& name, ContentFaults* faults = nullptr);

  /// Adds an asset made in code under a name ({"name": ...} in content).
  Asset* AddNamed(std::string name, std::unique_ptr<Asset> asset);
  /// Declares where assets of a type are found by name (call once at start,
  /// from the module that owns the type).
  static void RegisterNamedKind(const TypeInfo& type, NamedAssetKind kind);
  /// Every registered kind with its type, in registration order.
  static const std::vector<std::pair<const TypeInfo*, NamedAssetKind>>& NamedKinds();

  /// How content names this object, if it is a shared asset or template root.
  std::optional<ContentKey> KeyOf(const Object* o) const;

  /// Notes that `root` was made as an instance of the template (`copies`:
  /// original -> copy, as World::Copy gives them).
  void RecordInstance(GameObject* root, std::string templateName,
                      const std::vector<std::pair<const Object*, Object*>>& copies);
  /// The record of an instance's root while that object lives, else nullptr.
  const InstanceRecord* InstanceOf(const GameObject* root) const;

  /// True for a name that may become a file path below the content root:
  /// segments of letters, digits, '_', '-', '.', joined by '/'; no "..".
  static bool IsSafeName(const std::string& name);

  /// The outcome of one look-up for a content reader: the object, or why
  /// there is none (the faults of a broken file go into `faults`).
  enum class Status { Loaded, Missing, Broken, Cycle, BadName };
  struct Lookup {
    Object* object = nullptr;
    Status status = Status::Missing;
    std::string detail;  ///< Cycle: the chain "a -> b -> a"
  };
  Lookup FindAsset(const std::string& path, ContentFaults& faults);
  Lookup FindTemplate(const std::string& name, ContentFaults& faults);
  Lookup FindNamedAsset(const TypeInfo& type, const std::string& name, ContentFaults& faults);

 private:
  struct Impl;
  static void Report(ContentFaults& found, ContentFaults* faults);
  std::string root_ = "content";
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
