/*
 * Finds shared content objects by key, reads their files on first use and keeps the result for
 * later callers. The look-ups that take a fault list by reference return a status; LoadAsset,
 * LoadTemplate and FindNamed wrap them, turn the status into a fault and hand the faults over or
 * log them. An asset or template name passes the name test, the stored objects, the broken marks
 * and the list of files being read before the disk is touched. Side tables record how content
 * names an object and which template an instance came from.
 */
#include "engine/io/AssetDatabase.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/io/ContentReader.h"

namespace engine {

namespace {

// A function-local static is built on first call, so a kind can be registered from another source
// file's static initialiser whatever order those run in.
std::vector<std::pair<const TypeInfo*, NamedAssetKind>>& Kinds() {
  static std::vector<std::pair<const TypeInfo*, NamedAssetKind>> kinds;
  return kinds;
}

std::unique_ptr<Asset> LoadTextFile(const std::string& file, std::string& error) {
  std::string text;
  if (!ContentReader::ReadFile(file, text, error)) return nullptr;
  // Made through the type's factory because AddNamed refuses an asset whose type kind is not
  // Asset. Ownership is released only to change the pointer type and is taken up again in the
  // return.
  std::unique_ptr<Object> o(TypeOf<TextAsset>().factory());
  auto* t = static_cast<TextAsset*>(o.release());
  t->text = std::move(text);
  return std::unique_ptr<Asset>(t);
}

// Text resources are the one named kind the engine itself provides.
const bool kTextKind = [] {
  InitTypeTraits<TextAsset>();
  AssetDatabase::RegisterNamedKind(TypeOf<TextAsset>(), {"text", {".xml", ".txt"}, LoadTextFile});
  return true;
}();

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

struct AssetDatabase::Impl {
  std::unordered_map<std::string, std::unique_ptr<Asset>> assets;  // by path
  std::unordered_map<std::string, Ref<GameObject>> templates;      // by name
  // Searched in order, so one name may stand for assets of different types; the first entry of a
  // fitting type wins.
  std::vector<std::pair<std::string, std::unique_ptr<Asset>>> named;
  std::unordered_set<std::string> broken;  // "asset:x", "template:x", "named:Type:x"
  // Works as a stack: the file being read now is last, and the files that led to it come before
  // it.
  std::vector<std::string> loading;        // "template x", "asset y": being read now
  std::unordered_map<const Object*, ContentKey> keys;
  std::unordered_map<const GameObject*, InstanceRecord> instances;
  size_t instancesAtSweep = 0;

  // Builds the chain from the first occurrence of `what`, leaving out files that merely led into
  // the loop. With "asset x", "asset a", "template b" in progress, asking for "asset a" gives
  // "asset a -> template b -> asset a".
  bool InProgress(const std::string& what, std::string& chain) const {
    auto it = std::find(loading.begin(), loading.end(), what);
    if (it == loading.end()) return false;
    chain.clear();
    for (; it != loading.end(); ++it) chain += *it + " -> ";
    chain += what;
    return true;
  }
};

AssetDatabase::AssetDatabase(World& w) : WorldSystem(w), impl_(std::make_unique<Impl>()) {}
AssetDatabase::~AssetDatabase() = default;

// Objects and broken marks already stored are kept, so the root has to be set before the first
// look-up. A lone "/" survives the trimming.
void AssetDatabase::SetRoot(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  root_ = std::move(dir);
}

std::string AssetDatabase::FilePath(const std::string& folder, const std::string& name,
                                    const std::string& ext) const {
  return root_ + "/" + folder + "/" + name + ext;
}

bool AssetDatabase::IsSafeName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  size_t start = 0;
  // The <= lets a trailing slash be seen: for "a/" the second pass starts at 2, the size, and
  // finds an empty segment, which is refused. A leading or doubled slash fails the same way, so an
  // absolute path cannot get through.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string_view seg(name.data() + start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    // The cast matters because isalnum is undefined for negative char values. Backslash and colon
    // are refused; a space is accepted.
    for (char c : seg)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ' '))
        return false;
    start = end + 1;
  }
  return true;
}

void AssetDatabase::Report(ContentFaults& found, ContentFaults* faults) {
  if (faults) {
    faults->insert(faults->end(), found.begin(), found.end());
    return;
  }
  for (auto& f : found) Log::Error(f.Text());
}

AssetDatabase::Lookup AssetDatabase::FindAsset(const std::string& path, ContentFaults& faults) {
  Lookup r;
  if (!IsSafeName(path)) {
    r.status = Status::BadName;
    return r;
  }
  if (auto it = impl_->assets.find(path); it != impl_->assets.end()) {
    r.object = it->second.get();
    r.status = Status::Loaded;
    return r;
  }
  const std::string brokenKey = "asset:" + path;
  // A file that failed is not read again, and its faults are not added a second time; the caller
  // just gets Broken.
  if (impl_->broken.count(brokenKey)) {
    r.status = Status::Broken;
    return r;
  }
  const std::string what = "asset " + path;
  // Must come before the read: a file that refers back to itself, directly or through others,
  // would otherwise be read without end.
  if (impl_->InProgress(what, r.detail)) {
    r.status = Status::Cycle;
    return r;
  }
  std::string file = FilePath("assets", path, ".json");
  std::string text, error;
  std::unique_ptr<Asset> asset;
  const auto read = ContentReader::ReadFileIfAny(file, text, error);
  // The status is still Missing from its default. No broken mark is set, so a file that appears
  // later can be found.
  if (read == ContentReader::FileRead::Missing) return r;
  if (read == ContentReader::FileRead::Failed) {
    faults.push_back({file, "", error});
  } else {
    // Marked only while the reader runs, so look-ups made during the read can detect a cycle; the
    // push and pop must stay paired.
    impl_->loading.push_back(what);
    asset = ContentReader(world(), faults).ReadAsset(file, text);
    impl_->loading.pop_back();
  }
  if (!asset) {
    impl_->broken.insert(brokenKey);
    r.status = Status::Broken;
    return r;
  }
  asset->SetAssetPath(path);
  r.object = asset.get();
  r.status = Status::Loaded;
  // The raw pointer is used before the move below empties `asset`. The object itself does not
  // move, so r.object and this key stay valid.
  impl_->keys[asset.get()] = {ContentKey::Form::Asset, path};
  impl_->assets.emplace(path, std::move(asset));
  return r;
}

AssetDatabase::Lookup AssetDatabase::FindTemplate(const std::string& name, ContentFaults& faults) {
  Lookup r;
  if (!IsSafeName(name)) {
    r.status = Status::BadName;
    return r;
  }
  // The stored reference is tested too: if the template's root has gone, the file is read again
  // instead of returning a dead object.
  if (auto it = impl_->templates.find(name); it != impl_->templates.end() && it->second) {
    r.object = it->second.get();
    r.status = Status::Loaded;
    return r;
  }
  const std::string brokenKey = "template:" + name;
  if (impl_->broken.count(brokenKey)) {
    r.status = Status::Broken;
    return r;
  }
  const std::string what = "template " + name;
  if (impl_->InProgress(what, r.detail)) {
    r.status = Status::Cycle;
    return r;
  }
  std::string file = FilePath("templates", name, ".json");
  std::string text, error;
  GameObject* root = nullptr;
  const auto read = ContentReader::ReadFileIfAny(file, text, error);
  if (read == ContentReader::FileRead::Missing) return r;
  if (read == ContentReader::FileRead::Failed) {
    faults.push_back({file, "", error});
  } else {
    impl_->loading.push_back(what);
    root = ContentReader(world(), faults).ReadTemplate(file, text, name);
    impl_->loading.pop_back();
  }
  if (!root) {
    impl_->broken.insert(brokenKey);
    r.status = Status::Broken;
    return r;
  }
  // Assignment replaces an entry whose object has gone; emplace would leave the old one in place.
  impl_->templates[name] = root;
  impl_->keys[root] = {ContentKey::Form::Template, name};
  r.object = root;
  r.status = Status::Loaded;
  return r;
}

AssetDatabase::Lookup AssetDatabase::FindNamedAsset(const TypeInfo& type, const std::string& name,
                                                    ContentFaults& faults) {
  Lookup r;
  // Stored assets are searched before the name test, so one added in code can be found even under
  // a name that could not be a file path.
  for (auto& [n, a] : impl_->named)
    if (n == name && a->type().IsA(type)) {
      r.object = a.get();
      r.status = Status::Loaded;
      return r;
    }
  if (!IsSafeName(name)) {
    r.status = Status::BadName;
    return r;
  }
  for (auto& [kindType, kind] : Kinds()) {
    // Asking for a base type tries the kinds of its subtypes as well, in registration order.
    if (!kindType->IsA(type)) continue;
    const std::string brokenKey = "named:" + kindType->name + ":" + name;
    if (impl_->broken.count(brokenKey)) {
      r.status = Status::Broken;
      return r;
    }
    for (const std::string& ext : kind.extensions) {
      std::string file = FilePath(kind.folder, name, ext);
      // The first extension with a file decides. If text/a.xml exists but fails to load,
      // text/a.txt is not tried and the name is marked broken for this kind.
      if (!FileExists(file)) continue;
      std::string error;
      std::unique_ptr<Asset> asset = kind.load ? kind.load(file, error) : nullptr;
      if (!asset) {
        faults.push_back({file, "", error.empty() ? std::string("cannot be loaded") : error});
        impl_->broken.insert(brokenKey);
        r.status = Status::Broken;
        return r;
      }
      r.object = AddNamed(name, std::move(asset));
      r.status = Status::Loaded;
      return r;
    }
  }
  return r;
}

// Takes ownership and returns a plain pointer for use, or nullptr for a null or untyped asset. A
// repeated name is not refused: both are kept, and the earlier one is found first when its type
// fits.
Asset* AssetDatabase::AddNamed(std::string name, std::unique_ptr<Asset> asset) {
  if (!asset) return nullptr;
  if (asset->type().kind != TypeKind::Asset) {
    Log::Error(
        Format("AssetDatabase.AddNamed: '{0}' has no asset type (make it with its type's factory)", name));
    return nullptr;
  }
  Asset* a = asset.get();
  a->SetAssetPath(name);
  // The path and the key copy the name, so both must be set before it is moved into the list.
  impl_->keys[a] = {ContentKey::Form::Named, name};
  impl_->named.emplace_back(std::move(name), std::move(asset));
  return a;
}

void AssetDatabase::RegisterNamedKind(const TypeInfo& type, NamedAssetKind kind) {
  // Only the address of the type is kept, so the TypeInfo must outlive the registry.
  Kinds().emplace_back(&type, std::move(kind));
}

const std::vector<std::pair<const TypeInfo*, NamedAssetKind>>& AssetDatabase::NamedKinds() { return Kinds(); }

std::optional<ContentKey> AssetDatabase::KeyOf(const Object* o) const {
  auto it = impl_->keys.find(o);
  if (it == impl_->keys.end()) return std::nullopt;
  return it->second;
}

void AssetDatabase::RecordInstance(GameObject* root, std::string templateName,
                                   const std::vector<std::pair<const Object*, Object*>>& copies) {
  auto& all = impl_->instances;
  // Records of destroyed objects go in batches: the table stays at most
  // twice the number of live instances.
  if (all.size() >= 2 * impl_->instancesAtSweep + 64) {
    // A record is dropped when its reference no longer yields the address it is filed under. The
    // first sweep comes at 64 records; if 50 survive it, the next comes at 2 * 50 + 64 = 164.
    std::erase_if(all, [](const auto& e) { return e.second.root.get() != e.first; });
    impl_->instancesAtSweep = all.size();
  }
  InstanceRecord r;
  r.templateName = std::move(templateName);
  r.root = root;
  r.copies.reserve(copies.size());
  for (auto& [from, to] : copies) r.copies.emplace_back(RefBase(const_cast<Object*>(from)), RefBase(to));
  // Overwrites a leftover record when a new object has been given the address of a destroyed one.
  all[root] = std::move(r);
}

const InstanceRecord* AssetDatabase::InstanceOf(const GameObject* root) const {
  auto it = impl_->instances.find(root);
  // An address can be reused after its object is destroyed, so finding the key is not enough; the
  // reference must still lead to this object.
  if (it == impl_->instances.end() || it->second.root.get() != root) return nullptr;
  return &it->second;
}

// --- the logging front doors --------------------------------------------------

namespace {
void AddLookupFault(ContentFaults& found, AssetDatabase::Status s, const std::string& file,
                    const std::string& what, const std::string& key, const std::string& detail) {
  using S = AssetDatabase::Status;
  switch (s) {
    case S::Loaded:
    case S::Broken:
      break;  // the file's own faults are already in `found`
    case S::Missing:
      found.push_back({file, "", Format("no {0} '{1}'", what, key)});
      break;
    case S::Cycle:
      found.push_back({file, "", "reference cycle: " + detail});
      break;
    case S::BadName:
      // The key stands in the file field, since a refused name has no usable path.
      found.push_back({key, "", Format("not a valid {0} name", what)});
      break;
  }
}
}  // namespace

// A Broken result from an earlier failure adds no fault, so loading the same bad file repeatedly
// logs its errors once.
Asset* AssetDatabase::LoadAsset(const std::string& path, ContentFaults* faults) {
  ContentFaults found;
  Lookup r = FindAsset(path, found);
  AddLookupFault(found, r.status, FilePath("assets", path, ".json"), "data asset", path, r.detail);
  Report(found, faults);
  return static_cast<Asset*>(r.object);
}

GameObject* AssetDatabase::LoadTemplate(const std::string& name, ContentFaults* faults) {
  ContentFaults found;
  Lookup r = FindTemplate(name, found);
  AddLookupFault(found, r.status, FilePath("templates", name, ".json"), "template", name, r.detail);
  Report(found, faults);
  return static_cast<GameObject*>(r.object);
}

TextAsset* AssetDatabase::LoadText(const std::string& name, ContentFaults* faults) {
  return static_cast<TextAsset*>(FindNamed(TypeOf<TextAsset>(), name, faults));
}

Asset* AssetDatabase::FindNamed(const TypeInfo& type, const std::string& name, ContentFaults* faults) {
  ContentFaults found;
  Lookup r = FindNamedAsset(type, name, found);
  // The root folder is given as the file, because a missing named asset could have come from
  // several folders and extensions.
  AddLookupFault(found, r.status, root_, type.name, name, r.detail);
  Report(found, faults);
  return static_cast<Asset*>(r.object);
}

}  // namespace engine
