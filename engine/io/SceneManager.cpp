#include "engine/io/SceneManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/ContentReader.h"

namespace engine {

namespace fs = std::filesystem;

SceneManager::SceneManager(World& w) : WorldSystem(w) {
  w.System<AssetDatabase>();
  w.SetSceneBuilder([this](World& world, const std::string& name) { return Build(world, name); },
                    [this](const std::string& name) { return HasScene(name) && Check(name); });
}

std::string SceneManager::FileOf(const std::string& name) const {
  return world().System<AssetDatabase>().FilePath("scenes", name, ".json");
}

bool SceneManager::HasScene(const std::string& name) const {
  if (!AssetDatabase::IsSafeName(name)) return false;
  std::error_code ec;
  return fs::is_regular_file(FileOf(name), ec);
}

std::vector<std::string> SceneManager::SceneNames() const {
  std::vector<std::string> out;
  fs::path dir = fs::path(world().System<AssetDatabase>().root()) / "scenes";
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    std::string rel = fs::relative(it->path(), dir).replace_extension().generic_string();
    if (AssetDatabase::IsSafeName(rel)) out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Reading the file once before the old scene goes keeps a broken file from
// replacing a working scene with nothing.
bool SceneManager::Check(const std::string& name) const {
  std::string file = FileOf(name), text, error;
  ContentFaults faults;
  bool ok = ContentReader::ReadFile(file, text, error);
  if (!ok)
    faults.push_back({file, "", error});
  else
    ok = ContentReader(world(), faults).CheckScene(file, text, name);
  for (auto& f : faults) Log::Error(f.Text());
  return ok;
}

bool SceneManager::Build(World& w, const std::string& name) const {
  std::string file = FileOf(name), text, error;
  ContentFaults faults;
  bool ok = ContentReader::ReadFile(file, text, error);
  if (!ok)
    faults.push_back({file, "", error});
  else
    ok = ContentReader(w, faults).ReadScene(file, text, name);
  for (auto& f : faults) Log::Error(f.Text());
  return ok;
}

}  // namespace engine
