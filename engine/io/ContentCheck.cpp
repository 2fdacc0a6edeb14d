/*
 * Walks a content folder, sorts out which files are content by their top folder and extension, and
 * sends each of those through the reader, a look-up or its kind's own check. One temporary world
 * and its database serve the whole run, so files that refer to each other share loaded objects and
 * broken marks. Faults from every route end up in one list.
 */
#include "engine/io/ContentCheck.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/ContentReader.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// The named-asset kind whose folder and extension the file has, if any.
const TypeInfo* KindOf(const std::string& folder, const fs::path& p) {
  // Only the last extension is compared, so "a.b.xml" counts as ".xml".
  for (auto& [type, kind] : AssetDatabase::NamedKinds())
    if (kind.folder == folder)
      for (const std::string& ext : kind.extensions)
        if (p.extension() == ext) return type;
  return nullptr;
}
const NamedAssetKind* KindNamed(const TypeInfo& type) {
  for (auto& [t, kind] : AssetDatabase::NamedKinds())
    if (t == &type) return &kind;
  return nullptr;
}
}  // namespace

ContentCheck::Result ContentCheck::Run(const std::string& dir) {
  Result result;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    result.faults.push_back({dir, "", "no such folder"});
    return result;
  }
  World world;
  auto& db = world.System<AssetDatabase>();
  db.SetRoot(dir);

  std::vector<fs::path> files;
  // The error-code forms do not throw. A failure ends the walk, and the files gathered so far are
  // still checked.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  if (ec) result.faults.push_back({dir, "", "cannot list the folder: " + ec.message()});
  // Directory order is unspecified; sorting keeps the order of the faults the same between runs.
  std::sort(files.begin(), files.end());

  ContentFaults& faults = result.faults;
  for (const fs::path& p : files) {
    fs::path rel = fs::relative(p, db.root());
    auto part = rel.begin();
    if (part == rel.end()) continue;
    std::string folder = part->string();
    std::string file = (fs::path(db.root()) / rel).generic_string();
    // For templates/ui/menu.json the folder is "templates" and the name "ui/menu", the form the
    // look-ups expect.
    std::string name = fs::relative(rel, folder).replace_extension().generic_string();
    bool json = p.extension() == ".json";
    const TypeInfo* named = KindOf(folder, p);
    bool known = (json && (folder == "scenes" || folder == "templates" || folder == "assets")) || named;
    if (!known) continue;
    // Counted before the name test, so a badly named file is included in the total.
    ++result.files;
    if (!AssetDatabase::IsSafeName(name)) {
      faults.push_back(
          {file, "", "the file's name cannot be used as a content name (letters, digits, _ - . only)"});
      continue;
    }
    if (folder == "scenes") {
      std::string text, error;
      if (!ContentReader::ReadFile(file, text, error))
        faults.push_back({file, "", error});
      else
        ContentReader(world, faults).CheckScene(file, text, name);
    } else if (folder == "templates") {
      // The returned status can be ignored: a file already read through a reference comes from the
      // store or its broken mark, and its faults are in the list already.
      db.FindTemplate(name, faults);
    } else if (folder == "assets") {
      db.FindAsset(name, faults);
    } else if (const NamedAssetKind* kind = KindNamed(*named); kind && kind->check) {
      std::string error;
      if (!kind->check(file, error)) faults.push_back({file, "", error});
    } else {
      db.FindNamedAsset(*named, name, faults);
    }
  }
  return result;
}

}  // namespace engine
