#pragma once
// Reads scene, template and data-asset files (JSON) into the world, driven
// by the type registry's field tables alone. A file with any fault loads
// nothing: every object made for it is destroyed before anything wakes.
// The format is described in docs/architecture.md ("Scene data").
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/World.h"
#include "engine/io/ContentFault.h"

namespace engine {

class AssetDatabase;

/// A scene file's parsed document, kept from the check when a load is asked
/// for to the build when it takes effect, so the file is read and parsed once.
class ParsedScene {
 public:
  ParsedScene();
  ~ParsedScene();
  ParsedScene(ParsedScene&&) noexcept;
  ParsedScene& operator=(ParsedScene&&) noexcept;
  const std::string& file() const { return file_; }
  const std::string& name() const { return name_; }

 private:
  friend class ContentReader;
  struct Doc;
  std::string file_, name_;
  std::unique_ptr<Doc> doc_;
};

class ContentReader {
 public:
  /// Faults of the file and of files it pulls in go into `faults`. Templates
  /// and assets are looked up in the world's AssetDatabase.
  ContentReader(World& world, ContentFaults& faults);

  /// Builds a scene file's objects into the active scene; they wake (Awake,
  /// OnEnable) once the whole file has been read. `name`, when given, must
  /// match the file's "scene" entry if it has one.
  bool ReadScene(const std::string& file, std::string_view text, const std::string& name = "");
  /// Builds a scene from a document CheckScene kept, as ReadScene would from its text.
  bool ReadScene(ParsedScene parsed);
  /// Builds a scene file's objects as ReadScene does but wakes nothing: the
  /// caller finishes `roots` (World::FinishConstruction) when the scene starts.
  bool StageScene(const std::string& file, std::string_view text, const std::string& name,
                  std::vector<GameObject*>& roots);
  /// Reads a scene file as ReadScene does but keeps nothing and wakes nothing;
  /// `keep`, when given, receives the parsed document of a file without faults.
  bool CheckScene(const std::string& file, std::string_view text, const std::string& name = "",
                  ParsedScene* keep = nullptr);
  /// Builds a template file's one object tree into the template store.
  GameObject* ReadTemplate(const std::string& file, std::string_view text, const std::string& name = "");
  /// Makes the data asset a file describes (not yet owned by the database).
  std::unique_ptr<Asset> ReadAsset(const std::string& file, std::string_view text);

  /// Reads a whole file of at most kMaxFileBytes; false with `error` set.
  static bool ReadFile(const std::string& path, std::string& out, std::string& error);
  /// ReadFile for a file that may not be there: Missing (with `error` saying
  /// why) when there is no regular file at `path`. One open and one status
  /// read, where a look for the file and then ReadFile would take three.
  enum class FileRead { Done, Missing, Failed };
  static FileRead ReadFileIfAny(const std::string& path, std::string& out, std::string& error);

  static constexpr size_t kMaxFileBytes = size_t{16} << 20;
  static constexpr int kMaxDepth = 128;          ///< nesting of JSON arrays and objects
  static constexpr size_t kMaxObjects = 100000;  ///< scene objects in one file
  static constexpr size_t kMaxListItems = 100000;

 private:
  World& world_;
  AssetDatabase& db_;
  ContentFaults& faults_;
};

}  // namespace engine
