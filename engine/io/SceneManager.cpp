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
                    [this](const std::string& name) { return HasScene(name) && Check(name); },
                    [this](World& world, const std::string& name, std::vector<GameObject*>& roots) {
                      return HasScene(name) && Stage(world, name, roots);
                    });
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

// The file is checked when the load is asked for, so that a broken file
// never replaces a working scene with nothing; the build reads the same
// parsed document when the load takes effect.
bool SceneManager::Check(const std::string& name) {
  std::string file = FileOf(name), text, error;
  ContentFaults faults;
  ParsedScene parsed;
  bool ok = ContentReader::ReadFile(file, text, error);
  if (!ok)
    faults.push_back({file, "", error});
  else
    ok = ContentReader(world(), faults).CheckScene(file, text, name, &parsed);
  for (auto& f : faults) Log::Error(f.Text());
  if (ok) checked_[name] = std::move(parsed);
  return ok;
}

// A load that takes effect at once builds the scene while the current one
// still stands: the file is read once, and a broken one leaves the scene.
bool SceneManager::Stage(World& w, const std::string& name, std::vector<GameObject*>& roots) {
  std::string file = FileOf(name), text, error;
  ContentFaults faults;
  bool ok = ContentReader::ReadFile(file, text, error);
  if (!ok)
    faults.push_back({file, "", error});
  else
    ok = ContentReader(w, faults).StageScene(file, text, name, roots);
  for (auto& f : faults) Log::Error(f.Text());
  return ok;
}

bool SceneManager::Build(World& w, const std::string& name) {
  ContentFaults faults;
  bool ok;
  if (auto it = checked_.find(name); it != checked_.end()) {
    ParsedScene parsed = std::move(it->second);
    checked_.erase(it);
    ok = ContentReader(w, faults).ReadScene(std::move(parsed));
  } else {  // a second load of the scene asked before the first took effect
    std::string file = FileOf(name), text, error;
    ok = ContentReader::ReadFile(file, text, error);
    if (!ok)
      faults.push_back({file, "", error});
    else
      ok = ContentReader(w, faults).ReadScene(file, text, name);
  }
  for (auto& f : faults) Log::Error(f.Text());
  return ok;
}

}  // namespace engine
