/*
 * Turns the JSON text of scenes, templates and data assets into engine objects, and records what
 * is wrong as ContentFaults. Parse makes the document; ReadObjects creates objects and components
 * in a first pass and queues their "fields", then fills those in a second pass. The queue points
 * into the document, so the document has to live through both passes. Templates and assets that a
 * file refers to come from the AssetDatabase, which reports into the same fault list. A file with
 * a fault of its own yields nothing. BuildScene wakes a finished scene, while StageScene hands it
 * over unwoken.
 */
#include "engine/io/ContentReader.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/JsonText.h"
#include "engine/io/RegularFile.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using namespace std::string_view_literals;

// An object member's key, compared by length first (a std::string against a
// literal would measure the literal at every comparison).
std::string_view KeyOf(const Json::const_iterator& it) { return it.key(); }

// A JSON pointer kept as a chain on the stack while reading; it becomes text
// only when a fault names it.
struct JPath {
  // The path this step was made from, living in a caller's frame or in the same full expression. A
  // JPath must not outlive its parent, so a path that has to last is stored as text.
  const JPath* parent = nullptr;
  // A start rendered only when a fault names it.
  const std::function<std::string()>* prefix = nullptr;
  // A view, not a copy: the characters belong to a key of the document or to a literal and must
  // live as long as this step is used.
  std::string_view key;
  size_t index = 0;
  bool isIndex = false;

  // Makes a path one member deeper by linking back to this one. No text is built, so it costs next
  // to nothing to carry a path for values that turn out to be fine.
  JPath Key(std::string_view k) const {
    JPath p;
    p.parent = this;
    p.key = k;
    return p;
  }
  JPath At(size_t i) const {
    JPath p;
    p.parent = this;
    p.index = i;
    p.isIndex = true;
    return p;
  }
  // Collects the steps from the leaf up, then writes them in reverse. For root, Key("objects"),
  // At(2), Key("name") the chain holds name, 2, objects, root and the result is "/objects/2/name".
  // A plain root writes nothing, which gives the empty pointer that stands for the whole file.
  std::string Str() const {
    std::vector<const JPath*> chain;
    for (const JPath* p = this; p; p = p->parent) chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const JPath* p = *it;
      // A prefix stands for several steps at once, such as "/objects/0/components/1/fields"; the
      // steps below it are appended to that text.
      if (p->prefix) {
        out += (*p->prefix)();
      } else if (p->isIndex) {
        out += '/';
        out += std::to_string(p->index);
      } else if (p->parent) {
        out += '/';
        AppendPointerKey(out, p->key);
      }
    }
    return out;
  }
};

// Where the objects of the file are made.
enum class Build { Scene, Check, Template, Asset };

// Refs to a type name for messages: "GunManager".
std::string TypeName(const TypeInfo& t) { return t.name.empty() ? std::string("(unregistered)") : t.name; }

// Chooses the operation an event call is wired to; null if none fits. An exact payload match
// returns at once, even from a base type when a derived type has a convertible one. Next comes a
// convertible payload, last an operation without payload. With Set(Float) and Set() present, an
// Int event gets Set(Float) and a String event gets Set(). An event without payload can match only
// Set().
const MethodInfo* FindOperation(const TypeInfo& type, std::string_view name, bool hasArg, FieldKind arg) {
  auto numeric = [](FieldKind k) {
    return k == FieldKind::Int || k == FieldKind::Float || k == FieldKind::Bool;
  };
  // An object payload (an Event<Variant> or Event<Object*>) may be handed to
  // an operation of any payload kind: the value is converted on the call.
  const bool any = arg == FieldKind::Ref;
  // The first candidate of each sort is kept. As the walk goes from the type to its bases, a
  // derived type's operation comes before a base's of equal fit.
  const MethodInfo* convertible = nullptr;
  const MethodInfo* bare = nullptr;
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const MethodInfo& m : t->methods) {
      if (m.name != name) continue;
      if (m.shape == MethodShape::Void) {
        if (!bare) bare = &m;
      } else if (m.shape == MethodShape::VoidArg && hasArg) {
        if (m.argKind == arg) return &m;
        if (!convertible && (any || (numeric(m.argKind) && numeric(arg)))) convertible = &m;
      }
    }
  return convertible ? convertible : bare;
}

// Looks at the name alone, whatever the payload. ReadEvent asks this after FindOperation came back
// empty, to tell an operation that does not fit from one that does not exist.
bool HasMethodNamed(const TypeInfo& type, std::string_view name) {
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == name) return true;
  return false;
}

// One file being read.
class FileReader {
 public:
  FileReader(World& w, AssetDatabase& db, ContentFaults& faults, std::string file, Build build)
      : world_(w), db_(db), faults_(faults), file_(std::move(file)), build_(build) {}

  // Asks about this reader's own faults. The list behind faults_ is shared with the AssetDatabase
  // and with earlier reads, so its size says nothing about this file.
  bool failed() const { return ownFaults_ > 0; }

  // Records the fault without stopping anything; the caller decides whether to return or go on.
  // The path becomes text here, while the steps it links through are still alive.
  void Fault(const JPath& at, std::string message) {
    ++ownFaults_;
    faults_.push_back({file_, at.Str(), std::move(message)});
  }

  // Adds one fault when it returns false, whichever of the three ways it fails; `out` is to be
  // used only after true.
  bool Parse(std::string_view text, Json& out) {
    JPath root;
    if (text.size() > ContentReader::kMaxFileBytes) {
      Fault(root, "file larger than 16 MiB");
      return false;
    }
    // Everything after the parse (destruction, our reading) recurses, so the
    // parse stops at absurd nesting.
    JsonTextFault bad;
    if (ParseJsonText(text, out, bad, static_cast<size_t>(ContentReader::kMaxDepth))) return true;
    // Too deep is the fault named whatever else is wrong with the file.
    if (TooDeep(text, root)) return false;
    // The parser's pointer is text already, so this goes round Fault. The counter must then be
    // raised by hand, or failed() would miss the fault.
    faults_.push_back({file_, bad.pointer, bad.pointer.empty() ? "not JSON: " + bad.message : bad.message});
    ++ownFaults_;
    return false;
  }

  // Counts brackets outside strings; true (with the fault) past the limit.
  bool TooDeep(std::string_view text, const JPath& root) {
    // Runs on text that did not parse, so it relies on nothing but quotes, backslashes and
    // brackets. For {"a": "[[["} the depth reaches 1, because the brackets in the string are
    // skipped.
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (inString) {
        // A backslash covers just the next character. In "a\"b" the inner quote is passed over; in
        // "a\\" the second backslash is used up and the quote after it ends the string.
        if (escaped)
          escaped = false;
        else if (c == '\\')
          escaped = true;
        else if (c == '"')
          inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '[' || c == '{') {
        if (++depth > ContentReader::kMaxDepth) {
          Fault(root, Format("nested deeper than {0} levels (at byte {1})", ContentReader::kMaxDepth, i));
          return true;
        }
      } else if (c == ']' || c == '}') {
        // Broken text may close more than it opened. Stopping at 0 keeps stray closers from hiding
        // real depth that follows.
        if (depth > 0) --depth;
      }
    }
    return false;
  }

  // --- object files -----------------------------------------------------------

  // Reads {"scene"|"template": name, "objects": [...]}; false on any fault
  // (everything made is destroyed again).
  bool ReadObjects(const Json& doc, const char* nameKey, const std::string& expectedName) {
    // A wrong name or an unknown key is noted and the objects are made all the same, so one read
    // can report several faults. The verdict falls at the end, through failed().
    JPath root;
    if (!doc.is_object()) {
      Fault(root, "expected an object with \"objects\"");
      return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const std::string_view k = it.key();
      // The name member may be left out. If present it must be a string, and it must equal
      // expectedName unless that is empty.
      if (k == nameKey) {
        if (!it->is_string())
          Fault(root.Key(k), "expected a string");
        else if (!expectedName.empty() && it->get_ref<const std::string&>() != expectedName)
          Fault(root.Key(k), Format("the file is named '{0}' but says '{1}'", expectedName,
                                    it->get_ref<const std::string&>()));
      } else if (k != "objects") {
        Fault(root.Key(k), Format("unknown key '{0}'", k));
      }
    }
    auto objs = doc.find("objects"sv);
    JPath at = root.Key("objects");
    if (objs == doc.end()) {
      Fault(root, "missing \"objects\"");
    } else if (!objs->is_array()) {
      Fault(at, "expected an array of objects");
    } else if (build_ == Build::Template && objs->size() != 1) {
      Fault(at, "a template has exactly one root object");
    } else {
      // First pass: MakeObject creates the objects with their components and children and queues
      // "fields" in pending_. No reference is looked up yet.
      for (size_t i = 0; i < objs->size(); ++i) MakeObject((*objs)[i], nullptr, at.At(i));
      // References may point forwards: fields are read once every object exists.
      for (size_t i = 0; i < pending_.size(); ++i) {
        const Pending& p = pending_[i];
        // `where` and `base` live for one round, longer than the paths built below them.
        // PendingPointer caches its texts by this index, so pending_ must not grow or shrink once
        // this loop has begun.
        const std::function<std::string()> where = [this, &doc, i] { return PendingPointer(doc, i); };
        JPath base;
        base.prefix = &where;
        // The address goes through Object* before it becomes void*, as in ReadAssetDoc. A void*
        // cannot be adjusted later, so FieldInfo::address has to be given the same kind of pointer
        // for components and assets.
        ReadFields(p.comp->type(), static_cast<void*>(static_cast<Object*>(p.comp)), *p.fields, base);
      }
    }
    if (failed()) {
      DestroyAll();
      return false;
    }
    return true;
  }

  void DestroyAll() {
    // Roots go in the reverse order of their making, and children go with their root, as they are
    // not listed here. Clearing the list keeps a second call from destroying the same objects
    // again.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) world_.DestroyImmediate(*it);
    roots_.clear();
  }

  const std::vector<GameObject*>& roots() const { return roots_; }

  // --- data assets --------------------------------------------------------------

  std::unique_ptr<Asset> ReadAssetDoc(const Json& doc) {
    // Fields are read straight away here, without the queue: a data asset has no scene objects of
    // its own, and ReadRef refuses "path" for it.
    JPath root;
    if (!doc.is_object()) {
      Fault(root, "expected an object with \"type\" and \"fields\"");
      return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (KeyOf(it) != "type" && KeyOf(it) != "fields")
        Fault(root.Key(it.key()), Format("unknown key '{0}'", it.key()));
    auto t = doc.find("type"sv);
    if (t == doc.end() || !t->is_string()) {
      Fault(t == doc.end() ? root : root.Key("type"), "expected \"type\": the name of a data-asset type");
      return nullptr;
    }
    const std::string& typeName = t->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
      Fault(root.Key("type"), Format("unknown data-asset type '{0}'", typeName));
      return nullptr;
    }
    if (type->kind != TypeKind::Asset || !type->factory) {
      Fault(root.Key("type"), Format("'{0}' is not a data-asset type that can be created", typeName));
      return nullptr;
    }
    // Owned as an Object from the start, so the returns below free it on a fault. The cast also
    // catches a registered factory that makes something other than an Asset.
    std::unique_ptr<Object> obj(type->factory());
    auto* asset = dynamic_cast<Asset*>(obj.get());
    if (!asset) {
      Fault(root.Key("type"), Format("'{0}' is not a data-asset type that can be created", typeName));
      return nullptr;
    }
    if (auto f = doc.find("fields"sv); f != doc.end())
      ReadFields(*type, static_cast<void*>(obj.get()), *f, root.Key("fields"));
    // Covers the unknown keys noted at the top as well as the fields: a single fault anywhere in
    // the file means no asset.
    if (failed()) return nullptr;
    // `obj` and `asset` point to the same object. The first owner must let go before the second
    // takes over, or it would be deleted twice.
    obj.release();
    return std::unique_ptr<Asset>(asset);
  }

 private:
  struct Pending {
    Component* comp;  // an override that removes it drops the entry
    // Points at the "fields" node inside the document, which must stay alive and unmoved until
    // ReadObjects returns. WalkPointers recognises the entry by this address.
    const Json* fields;
  };

  // Where pending entry `i`'s fields stand in the file. Rendered for the
  // first fault that names one (a file without faults renders none), for
  // all of them in one walk over the document.
  std::string PendingPointer(const Json& doc, size_t i) {
    // Built by the first call and reused by later ones. Slot k belongs to pending_[k], so the
    // texts hold only while pending_ keeps its order.
    if (pendingPointers_.empty()) {
      std::unordered_map<const Json*, size_t> wanted;
      for (size_t k = 0; k < pending_.size(); ++k) wanted.emplace(pending_[k].fields, k);
      pendingPointers_.resize(pending_.size());
      std::string at;
      WalkPointers(doc, at, wanted);
    }
    return pendingPointers_[i];
  }

  void WalkPointers(const Json& j, std::string& at, const std::unordered_map<const Json*, size_t>& wanted) {
    // Nodes are matched by address, not by content, so two components with equal "fields" still
    // get their own pointers.
    if (auto w = wanted.find(&j); w != wanted.end()) pendingPointers_[w->second] = at;
    // One string serves the whole recursion and is cut back after each child. At "/objects/3" the
    // mark is 10; a child makes it "/objects/3/name", and the resize restores the first 10
    // characters before the next one.
    const size_t mark = at.size();
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        at += '/';
        AppendPointerKey(at, it.key());
        WalkPointers(*it, at, wanted);
        at.resize(mark);
      }
    } else if (j.is_array()) {
      for (size_t k = 0; k < j.size(); ++k) {
        at += '/';
        at += std::to_string(k);
        WalkPointers(j[k], at, wanted);
        at.resize(mark);
      }
    }
  }

  // Scene objects start under construction and wait for FinishConstruction. The other builds that
  // make objects, checks and templates, make them as templates, which BuildScene does not touch.
  GameObject* NewObject(std::string name, Transform* parent) {
    if (build_ == Build::Scene) return world_.CreateUnderConstruction(std::move(name), parent);
    return world_.CreateTemplate(std::move(name), parent);
  }

  bool ReadVec3(const Json& v, const JPath& at, Vec3& out) {
    float f[3];
    if (!ReadFloats(v, 3, f, at)) return false;
    out = Vec3(f[0], f[1], f[2]);
    return true;
  }

  // Makes one object with everything below it, depth first. A null parent marks a root. Faults in
  // its members do not stop the work, since ReadObjects destroys the result of a faulty file
  // anyway.
  void MakeObject(const Json& j, Transform* parent, const JPath& at) {
    if (!j.is_object()) {
      Fault(at, "expected an object");
      return;
    }
    if (j.contains("instance"sv)) {
      MakeInstance(j, parent, at);
      return;
    }
    // Counted before it is made, so a file past the limit stops creating objects. Children count
    // themselves when AddParts comes back here for them.
    if (!CountObjects(1, at)) return;
    std::string name = "GameObject";
    if (auto n = j.find("name"sv); n != j.end()) {
      if (n->is_string())
        name = n->get<std::string>();
      else
        Fault(at.Key("name"), "expected a string");
    }
    GameObject* go = NewObject(std::move(name), parent);
    // DestroyAll, FindPath and the callers of roots() start from this list; children are reached
    // through their parents.
    if (!parent) roots_.push_back(go);

    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string_view k = it.key();
      if (k != "name" && k != "tag" && k != "layer" && k != "active" && k != "transform" &&
          k != "components" && k != "children")
        Fault(at.Key(k), Format("unknown key '{0}'", k));
    }
    ReadObjectState(j, *go, at);
    AddParts(j, *go, at);
  }

  // False (reported once) when the file would exceed its object limit.
  bool CountObjects(size_t n, const JPath& at) {
    // The total keeps n even when the answer is no. Once past the limit it stays past it, so later
    // objects are refused as well, and tooMany_ holds the report to one.
    objectCount_ += n;
    if (objectCount_ <= ContentReader::kMaxObjects) return true;
    if (!tooMany_) Fault(at, Format("more than {0} objects in one file", ContentReader::kMaxObjects));
    tooMany_ = true;
    return false;
  }

  // Tag, layer, active flag and transform: given in an object, in an
  // instance for its root, and in an override for one of its objects.
  void ReadObjectState(const Json& j, GameObject& go, const JPath& at) {
    // A key that is absent leaves the object as it stands. That is how an instance or an override
    // keeps the template's values for what it does not mention.
    if (auto t = j.find("tag"sv); t != j.end()) {
      if (t->is_string())
        go.SetTag(t->get<std::string>());
      else
        Fault(at.Key("tag"), "expected a string");
    }
    if (auto l = j.find("layer"sv); l != j.end()) {
      // Refuses 3.0, which JSON reads as a float. An unsigned value too large for long long turns
      // negative in the range test below: 18446744073709551615 reads as -1 and is refused like any
      // layer under 0.
      if (!l->is_number_integer())
        Fault(at.Key("layer"), "expected an integer");
      else if (l->get<long long>() < 0 || l->get<long long>() > 31)
        Fault(at.Key("layer"), "a layer is 0..31");
      else
        go.SetLayer(l->get<int>());
    }
    if (auto a = j.find("active"sv); a != j.end()) {
      if (a->is_boolean())
        go.SetActive(a->get<bool>());
      else
        Fault(at.Key("active"), "expected true or false");
    }
    if (auto t = j.find("transform"sv); t != j.end()) ReadTransform(*t, *go.transform(), at.Key("transform"));
  }

  // "components" and "children": an object's own, or added to an instance.
  void AddParts(const Json& j, GameObject& go, const JPath& at) {
    // May run on an object that already has parts, as for an instance or an override: what is
    // listed is added to them and replaces nothing.
    if (auto c = j.find("components"sv); c != j.end()) {
      JPath cat = at.Key("components");
      if (!c->is_array()) {
        Fault(cat, "expected an array of components");
      } else {
        for (size_t i = 0; i < c->size(); ++i) MakeComponent((*c)[i], go, cat.At(i));
      }
    }
    if (auto c = j.find("children"sv); c != j.end()) {
      JPath cat = at.Key("children");
      if (!c->is_array()) {
        Fault(cat, "expected an array of objects");
      } else {
        for (size_t i = 0; i < c->size(); ++i) MakeObject((*c)[i], go.transform(), cat.At(i));
      }
    }
  }

  // --- template instances -------------------------------------------------------

  static size_t TreeSize(const GameObject& go) {
    // Counts the object and everything under it. A root with two children, one of which has a
    // child of its own, gives 1 + 1 + (1 + 1) = 4.
    size_t n = 1;
    for (Transform* c : go.transform()->children()) n += TreeSize(*c->gameObject());
    return n;
  }

  // {"instance": template, "name", "tag", "layer", "active", "transform",
  //  "components", "children", "overrides"}: a copy of the template as
  // Instantiate makes it, then the changes. Overrides name the template's
  // objects and components as they are in the template, whatever the other
  // overrides add or remove; removals come last.
  void MakeInstance(const Json& j, Transform* parent, const JPath& at) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string_view k = it.key();
      if (k != "instance" && k != "name" && k != "tag" && k != "layer" && k != "active" && k != "transform" &&
          k != "components" && k != "children" && k != "overrides")
        Fault(at.Key(k), Format("unknown key '{0}'", k));
    }
    const Json& t = j["instance"];
    JPath tat = at.Key("instance");
    if (!t.is_string()) {
      Fault(tat, "expected the name of a template");
      return;
    }
    const std::string& templateName = t.get_ref<const std::string&>();
    // Loading the template can add faults to the shared list, but these do not count in
    // ownFaults_. The cases below therefore raise a fault at "instance" too, which is what makes
    // this file fail.
    auto r = db_.FindTemplate(templateName, faults_);
    switch (r.status) {
      case AssetDatabase::Status::Loaded:
        break;
      case AssetDatabase::Status::Missing:
        Fault(tat, Format("no template '{0}'", templateName));
        return;
      case AssetDatabase::Status::Broken:
        Fault(tat, Format("template '{0}' could not be loaded", templateName));
        return;
      case AssetDatabase::Status::Cycle:
        Fault(tat, "instance cycle: " + r.detail);
        return;
      case AssetDatabase::Status::BadName:
        Fault(tat, Format("'{0}' is not a valid template name", templateName));
        return;
    }
    const auto& original = *static_cast<GameObject*>(r.object);
    // The whole tree is counted before it is copied, including objects that an override will
    // remove afterwards.
    if (!CountObjects(TreeSize(original), at)) return;

    // Receives pairs of a template part and its copy, for RecordInstance. A check passes null and
    // records nothing, because its objects are destroyed as soon as the check ends.
    std::vector<std::pair<const Object*, Object*>> copies;
    GameObject* go =
        world_.Copy(original, parent,
                    build_ == Build::Scene ? World::CopyInto::UnderConstruction : World::CopyInto::Templates,
                    build_ == Build::Check ? nullptr : &copies);
    if (!parent) roots_.push_back(go);
    if (build_ != Build::Check) db_.RecordInstance(go, templateName, copies);

    if (auto n = j.find("name"sv); n != j.end()) {
      if (n->is_string())
        go->SetName(n->get<std::string>());
      else
        Fault(at.Key("name"), "expected a string");
    }
    ReadObjectState(j, *go, at);
    // All overrides are looked up before the first is applied. Otherwise a component added by one
    // override could shift the "index" that another counts by. FindOverride returns an entry for a
    // faulty element too, so overrides[i] stays paired with element i.
    std::vector<Override> overrides;
    if (auto o = j.find("overrides"sv); o != j.end()) {
      JPath oat = at.Key("overrides");
      if (!o->is_array()) {
        Fault(oat, "expected an array of overrides");
      } else {
        for (size_t i = 0; i < o->size(); ++i)
          overrides.push_back(FindOverride((*o)[i], *go, templateName, oat.At(i)));
        for (size_t i = 0; i < o->size(); ++i) ApplyOverride((*o)[i], overrides[i], oat.At(i));
      }
    }
    // Comes after the overrides, so a path or index in them cannot hit a part that the instance
    // itself adds.
    AddParts(j, *go, at);
    for (Override& o : overrides)
      if (o.remove) Remove(o.component ? static_cast<Object*>(o.component.get()) : o.object.get());
  }

  // Removes an object or component of an instance, and the field values
  // waiting for what goes with it.
  void Remove(Object* what) {
    if (!what) return;  // already gone with its parent
    // Gathers the components that are about to disappear: the one named, or those of the object
    // and of everything below it. The walk is over the live tree, so it also finds parts that
    // other overrides have just added there.
    std::vector<const Component*> going;
    if (auto* c = dynamic_cast<Component*>(what)) {
      going.push_back(c);
    } else {
      std::vector<const GameObject*> stack{static_cast<GameObject*>(what)};
      while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        for (Component* c : g->components()) going.push_back(c);
        for (Transform* t : g->transform()->children()) stack.push_back(t->gameObject());
      }
    }
    // Has to come before the destruction: an entry left behind would make the second pass write
    // fields into a destroyed component.
    std::erase_if(pending_, [&](const Pending& p) {
      return std::find(going.begin(), going.end(), p.comp) != going.end();
    });
    world_.DestroyImmediate(what);
  }

  // What one override names in the fresh copy.
  struct Override {
    Ref<GameObject> object;
    Ref<Component> component;
    bool remove = false;
    // Set as the last step of FindOverride. An early return there leaves it false, and
    // ApplyOverride then passes the entry over.
    bool valid = false;
  };

  // Resolves one override to an object, and to a component if it names one, without changing the
  // copy. A missing path is treated as the empty one, which the messages call the root.
  Override FindOverride(const Json& e, GameObject& root, const std::string& templateName, const JPath& at) {
    Override o;
    if (!e.is_object()) {
      Fault(at, "expected an override {\"path\", \"component\", \"fields\", ...}");
      return o;
    }
    // The presence of "component" decides which keys are allowed: with it "index", "fields" and
    // "enabled", without it the object's state and parts.
    const bool forComponent = e.contains("component"sv);
    bool ok = true;
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string_view k = it.key();
      const bool componentKey = k == "index" || k == "fields" || k == "enabled";
      const bool objectKey = k == "tag" || k == "layer" || k == "active" || k == "transform" ||
                             k == "components" || k == "children";
      if (k == "path" || k == "component" || k == "remove") continue;
      if (!componentKey && !objectKey) {
        Fault(at.Key(k), Format("unknown key '{0}'", k));
      } else if (componentKey && !forComponent) {
        Fault(at.Key(k), Format("\"{0}\" goes with \"component\"", k));
      } else if (objectKey && forComponent) {
        Fault(at.Key(k), Format("\"{0}\" changes an object and does not go with \"component\"", k));
      } else {
        // The one branch without a fault; the others fall through to ok = false, and the loop goes
        // on to check the remaining keys.
        continue;
      }
      ok = false;
    }
    std::string where = "";
    if (auto p = e.find("path"sv); p != e.end()) {
      if (!p->is_string()) {
        Fault(at.Key("path"), "expected a child path (\"Guns/turret\")");
        return o;
      }
      where = p->get<std::string>();
    }
    Transform* t = root.transform()->Find(where);
    if (!t) {
      Fault(at.Key("path"), Format("no child '{0}' in template '{1}'", where, templateName));
      return o;
    }
    o.object = t->gameObject();
    const std::string what = where.empty() ? Format("the root of template '{0}'", templateName)
                                           : Format("'{0}' in template '{1}'", where, templateName);
    if (forComponent) {
      const Json& c = e["component"];
      const TypeInfo* type = c.is_string() ? TypeRegistry::Find(c.get_ref<const std::string&>()) : nullptr;
      if (!type || type->kind != TypeKind::Component) {
        Fault(at.Key("component"), "expected the name of a component type");
        return o;
      }
      if (type == &TypeOf<Transform>()) {
        Fault(at.Key("component"), "the Transform is changed with \"transform\", without \"component\"");
        return o;
      }
      // Counts down over the components that match, derived types included. With "index": 1 the
      // first match sees n = 1 and lowers it to 0, and the second match sees 0 and is taken.
      // Without "index" the first match wins.
      size_t n = 0;
      if (auto i = e.find("index"sv); i != e.end()) {
        if (!i->is_number_unsigned()) {
          Fault(at.Key("index"), "expected a whole number");
          return o;
        }
        n = i->get<size_t>();
      }
      for (Component* c : o.object->components())
        if (c->type().IsA(*type) && n-- == 0) {
          o.component = c;
          break;
        }
      if (!o.component) {
        // By now n has been counted down, so the message takes the number from the document again.
        std::string nth = e.contains("index"sv) ? Format(" number {0}", e["index"].get<size_t>()) : "";
        Fault(at.Key("component"), Format("{0} has no component {1}{2}", what, TypeName(*type), nth));
        return o;
      }
    }
    if (auto rm = e.find("remove"sv); rm != e.end()) {
      if (!rm->is_boolean() || !rm->get<bool>()) {
        Fault(at.Key("remove"), "expected true");
        return o;
      }
      // Stricter than the key check above: "fields" or "enabled" may go with a component there,
      // but contradict its removal here.
      for (auto it = e.begin(); it != e.end(); ++it)
        if (KeyOf(it) != "path" && KeyOf(it) != "component" && KeyOf(it) != "index" &&
            KeyOf(it) != "remove") {
          Fault(at.Key(it.key()), "a removal takes no changes");
          ok = false;
        }
      if (!forComponent && o.object.get() == &root) {
        Fault(at.Key("remove"), "the root of an instance cannot be removed");
        return o;
      }
      o.remove = true;
    }
    o.valid = ok;
    return o;
  }

  void ApplyOverride(const Json& e, const Override& o, const JPath& at) {
    // Faulty entries were reported by FindOverride, and removals wait until MakeInstance has
    // applied the rest.
    if (!o.valid || o.remove) return;
    if (Component* comp = o.component.get()) {
      if (auto en = e.find("enabled"sv); en != e.end()) SetEnabled(*en, *comp, at.Key("enabled"));
      // Queued like the fields of a new component, so these values too may refer to objects
      // further down the file. Fields not listed keep what the copy holds.
      if (auto f = e.find("fields"sv); f != e.end()) pending_.push_back({comp, &*f});
      return;
    }
    ReadObjectState(e, *o.object, at);
    AddParts(e, *o.object, at);
  }

  void ReadTransform(const Json& t, Transform& tr, const JPath& at) {
    if (!t.is_object()) {
      Fault(at, "expected an object with \"position\", \"rotation\", \"scale\"");
      return;
    }
    // Each part is optional and a missing one keeps its current value, so an instance can move
    // without giving up the template's rotation. "rotation" is three angles, turned into a
    // quaternion by Math::Euler.
    for (auto it = t.begin(); it != t.end(); ++it) {
      const std::string_view k = it.key();
      Vec3 v;
      if (k == "position") {
        if (ReadVec3(*it, at.Key(k), v)) tr.SetLocalPosition(v);
      } else if (k == "rotation") {
        if (ReadVec3(*it, at.Key(k), v)) tr.SetLocalRotation(Math::Euler(v));
      } else if (k == "scale") {
        if (ReadVec3(*it, at.Key(k), v)) tr.SetLocalScale(v);
      } else {
        Fault(at.Key(k), Format("unknown key '{0}'", k));
      }
    }
  }

  void MakeComponent(const Json& c, GameObject& go, const JPath& at) {
    if (!c.is_object()) {
      Fault(at, "expected an object with \"type\" and \"fields\"");
      return;
    }
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string_view k = it.key();
      if (k != "type" && k != "enabled" && k != "fields") Fault(at.Key(k), Format("unknown key '{0}'", k));
    }
    auto t = c.find("type"sv);
    if (t == c.end() || !t->is_string()) {
      Fault(t == c.end() ? at : at.Key("type"), "expected \"type\": the name of a component type");
      return;
    }
    const std::string& typeName = t->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
      Fault(at.Key("type"), Format("unknown component type '{0}'", typeName));
      return;
    }
    if (type == &TypeOf<Transform>()) {
      Fault(at.Key("type"), "the Transform is given by the object's \"transform\"");
      return;
    }
    if (type->kind != TypeKind::Component || !type->factory) {
      Fault(at.Key("type"), Format("'{0}' is not a component type that can be added", typeName));
      return;
    }
    Component* comp = go.AddComponentOfType(*type);
    if (!comp) {
      Fault(at.Key("type"), Format("'{0}' could not be created", typeName));
      return;
    }
    if (auto e = c.find("enabled"sv); e != c.end()) SetEnabled(*e, *comp, at.Key("enabled"));
    // The enabled flag was set at once, but fields wait for the second pass. A component without
    // "fields" gets no entry.
    if (auto f = c.find("fields"sv); f != c.end()) pending_.push_back({comp, &*f});
  }

  void SetEnabled(const Json& e, Component& comp, const JPath& at) {
    // The JSON type is tested before the component type, so a value wrong in both ways gives one
    // fault, not two.
    auto* b = dynamic_cast<Behaviour*>(&comp);
    if (!e.is_boolean())
      Fault(at, "expected true or false");
    else if (!b)
      Fault(at, Format("'{0}' is not a behaviour and has no enabled flag", TypeName(comp.type())));
    else
      b->SetEnabled(e.get<bool>());
  }

  // --- values -------------------------------------------------------------------

  void ReadFields(const TypeInfo& type, void* owner, const Json& fields, const JPath& at) {
    // The owner is a component, an asset or a record nested in one. Only fields named in the JSON
    // are written, the others keep their value, and an unknown name does not stop the rest from
    // being read.
    if (!fields.is_object()) {
      Fault(at, "expected an object of fields");
      return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const std::string_view k = it.key();
      JPath fp = at.Key(k);
      const FieldInfo* f = type.FindField(k);
      if (!f) {
        Fault(fp, Format("unknown field '{0}' of {1}", k, TypeName(type)));
        continue;
      }
      ReadValue(*f->type, f->address(owner), *it, fp);
    }
  }

  // Checks the length and that the elements are numbers before converting any. A range fault can
  // still leave `out` half written, so callers read into locals and store the result only after
  // true.
  bool ReadFloats(const Json& v, size_t n, float* out, const JPath& at) {
    bool ok = v.is_array() && v.size() == n;
    for (size_t i = 0; ok && i < n; ++i) ok = v[i].is_number();
    if (!ok) {
      Fault(at, Format("expected an array of {0} numbers", n));
      return false;
    }
    for (size_t i = 0; i < n; ++i)
      if (!ToFloat(v[i], at.At(i), out[i])) return false;
    return true;
  }

  bool ToFloat(const Json& v, const JPath& at, float& out) {
    // Expects a number, which the callers have tested. The limit is checked on the double, because
    // converting one beyond the range of float is undefined: 1e39 is refused, while 3e38 still
    // fits. `out` is written only on success.
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
      Fault(at, "number out of range");
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }

  bool ReadColor(const Json& v, const JPath& at, Color& out) {
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      // Both lengths leave an even number of digits after '#', so reading s[i + 1] below stays
      // inside the string. The short form "#rgb" has length 4 and is refused.
      bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
      float ch[4] = {1, 1, 1, 1};
      // Takes two digits per channel. In "#ff8000", i = 1 gives 255 / 255 = 1 for channel 0, i = 3
      // gives 128 / 255, about 0.502, for channel 1, and i = 5 gives 0 for channel 2. Alpha keeps
      // its preset 1.
      for (size_t i = 1; ok && i < s.size(); i += 2) {
        int hi = hex(s[i]), lo = hex(s[i + 1]);
        ok = hi >= 0 && lo >= 0;
        if (ok) ch[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
      }
      if (ok) {
        out = Color{ch[0], ch[1], ch[2], ch[3]};
        return true;
      }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      float ch[4] = {1, 1, 1, 1};
      // ReadFloats has reported its own fault, so this returns at once rather than falling to the
      // general message below. The numbers are not clamped to 0..1.
      if (!ReadFloats(v, v.size(), ch, at)) return false;
      out = Color{ch[0], ch[1], ch[2], ch[3]};
      return true;
    }
    Fault(at, "expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\", \"#rrggbbaa\"");
    return false;
  }

  // Writes one JSON value into the memory at `p`, whose C++ type must be the one t.kind stands
  // for, as the casts do not check it. A simple value that faults leaves `p` as it was.
  void ReadValue(const FieldType& t, void* p, const Json& v, const JPath& at) {
    switch (t.kind) {
      case FieldKind::Bool:
        if (v.is_boolean())
          *static_cast<bool*>(p) = v.get<bool>();
        else
          Fault(at, "expected true or false");
        break;
      case FieldKind::Int:
        // Integers are stored signed or unsigned, and the range test below asks which. Read as
        // long long, 18446744073709551615 would become -1 and pass; compared as unsigned it is
        // refused. A number such as 2.0 is a float and not accepted here.
        if (!v.is_number_integer()) {
          Fault(at, "expected an integer");
        } else if (v.is_number_unsigned()
                       ? v.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)
                       : (v.get<long long>() < INT_MIN || v.get<long long>() > INT_MAX)) {
          Fault(at, "integer out of range");
        } else {
          *static_cast<int*>(p) = v.get<int>();
        }
        break;
      case FieldKind::Float:
        if (!v.is_number())
          Fault(at, "expected a number");
        else
          ToFloat(v, at, *static_cast<float*>(p));
        break;
      case FieldKind::String:
        if (v.is_string())
          *static_cast<std::string*>(p) = v.get<std::string>();
        else
          Fault(at, "expected a string");
        break;
      case FieldKind::Vec2: {
        float f[2];
        if (ReadFloats(v, 2, f, at)) *static_cast<Vec2*>(p) = Vec2(f[0], f[1]);
        break;
      }
      case FieldKind::Vec3: {
        float f[3];
        if (ReadFloats(v, 3, f, at)) *static_cast<Vec3*>(p) = Vec3(f[0], f[1], f[2]);
        break;
      }
      case FieldKind::Vec4: {
        float f[4];
        if (ReadFloats(v, 4, f, at)) *static_cast<Vec4*>(p) = Vec4(f[0], f[1], f[2], f[3]);
        break;
      }
      case FieldKind::Color:
        ReadColor(v, at, *static_cast<Color*>(p));
        break;
      case FieldKind::Quat: {
        Vec3 e;
        if (ReadFloats(v, 3, &e.x, at)) *static_cast<Quat*>(p) = Math::Euler(e);
        break;
      }
      case FieldKind::Enum:
        ReadEnum(t, p, v, at);
        break;
      case FieldKind::List:
        if (!v.is_array()) {
          Fault(at, "expected an array");
        } else if (v.size() > ContentReader::kMaxListItems) {
          Fault(at, Format("more than {0} items in a list", ContentReader::kMaxListItems));
        } else {
          // The limit is tested before this, so an oversized array allocates nothing. Resizing
          // comes before any t.at, because growing a list may move its elements.
          t.resize(p, v.size());
          for (size_t i = 0; i < v.size(); ++i) ReadValue(*t.elem, t.at(p, i), v[i], at.At(i));
        }
        break;
      case FieldKind::Record:
        // The record's own address becomes the owner for its fields. Together with lists this
        // recurses, to a depth that the parser's nesting limit bounds.
        ReadFields(*t.record, p, v, at);
        break;
      case FieldKind::Ref: {
        Object* o = nullptr;
        // JSON null succeeds with a null object and so clears the field; a fault leaves the field
        // alone.
        if (ReadRef(v, *t.refTarget, at, o)) t.setRef(p, o);
        break;
      }
      case FieldKind::Event:
        ReadEvent(t, p, v, at);
        break;
    }
  }

  void ReadEnum(const FieldType& t, void* p, const Json& v, const JPath& at) {
    const EnumTable* table = t.enumTable;
    // Enums are written by name, so one without a table cannot be read at all, not even from a
    // number.
    if (!table || table->items.empty()) {
      Fault(at, "this enum's values have no names (RegisterEnum)");
      return;
    }
    if (!v.is_string()) {
      Fault(at, Format("expected the name of a value of {0}", table->name));
      return;
    }
    int value = 0;
    if (!table->ValueOf(v.get_ref<const std::string&>(), value)) {
      // Lists the known names in the message, joined as "Idle, Walk"; the separator is left out
      // while the list is empty.
      std::string known;
      for (auto& [n, x] : table->items) known += (known.empty() ? "" : ", ") + n;
      Fault(at, Format("unknown value '{0}' of {1} (one of: {2})", v.get_ref<const std::string&>(),
                       table->name, known));
      return;
    }
    t.setEnum(p, value);
  }

  GameObject* FindPath(const std::string& path) const {
    // The first part of the path names a root, the rest is searched below it: "Base/Guns/turret"
    // finds the root "Base", then "Guns/turret" under it. Without a slash the whole text is the
    // root's name. The first root of that name decides, even if a later one of the same name has
    // the child.
    size_t slash = path.find('/');
    std::string_view first = std::string_view(path).substr(0, slash);
    for (GameObject* r : roots_) {
      if (r->name() != first) continue;
      if (slash == std::string::npos) return r;
      Transform* t = r->transform()->Find(std::string_view(path).substr(slash + 1));
      return t ? t->gameObject() : nullptr;
    }
    return nullptr;
  }

  bool LookupFailed(const AssetDatabase::Lookup& r, const JPath& at, const std::string& what,
                    const std::string& key) {
    // Turns a lookup status into a fault at the reference; false means the object can be used.
    // `what` is the word for the kind of thing looked for, such as "template".
    switch (r.status) {
      case AssetDatabase::Status::Loaded:
        return false;
      case AssetDatabase::Status::Missing:
        Fault(at, Format("dangling reference: no {0} '{1}'", what, key));
        break;
      case AssetDatabase::Status::Broken:
        Fault(at, Format("dangling reference: {0} '{1}' could not be loaded", what, key));
        break;
      case AssetDatabase::Status::Cycle:
        Fault(at, "reference cycle: " + r.detail);
        break;
      case AssetDatabase::Status::BadName:
        Fault(at, Format("'{0}' is not a valid {1} name", key, what));
        break;
    }
    return true;
  }

  // Reads a reference value for a field that may hold `want`; false on a fault.
  bool ReadRef(const Json& v, const TypeInfo& want, const JPath& at, Object*& out) {
    // Cleared first, so a caller that gets false holds no stale target. A null reference counts as
    // a success.
    out = nullptr;
    if (v.is_null()) return true;
    static const char* const kForms[] = {"path", "template", "asset", "text", "name"};
    const char* form = nullptr;
    // Stays true for an object with at most one of the forms. {"path", "asset"} sets it to false,
    // and {"component"} alone leaves `form` null; both end in the general message below.
    bool ok = v.is_object();
    if (ok) {
      for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string_view k = it.key();
        bool isForm = false;
        for (const char* f : kForms)
          if (k == f) {
            isForm = true;
            if (form) ok = false;
            form = f;
          }
        if (!isForm && k != "component" && k != "index") {
          Fault(at.Key(k), Format("unknown key '{0}'", k));
          return false;
        }
        if (isForm && !it->is_string()) {
          Fault(at.Key(k), "expected a string");
          return false;
        }
      }
    }
    if (!ok || !form) {
      Fault(at,
            "expected a reference: {\"path\"}, {\"template\"}, {\"asset\"}, {\"text\"}, {\"name\"} or null");
      return false;
    }
    if (!want.registered) {
      Fault(at, "the field refers to a type that is not registered");
      return false;
    }
    // Copied into a std::string so that the comparisons below compare text; two const char* would
    // compare addresses.
    std::string f = form;
    const std::string& key = v[f].get_ref<const std::string&>();
    auto comp = v.find("component"sv);
    auto index = v.find("index"sv);
    if ((comp != v.end() || index != v.end()) && f != "path" && f != "template") {
      Fault(at, "\"component\" and \"index\" go only with \"path\" or \"template\"");
      return false;
    }
    Object* target = nullptr;
    if (f == "path") {
      if (build_ == Build::Asset) {
        Fault(at.Key("path"), "a data asset cannot refer to scene objects by path");
        return false;
      }
      // Searches the objects of this file alone. This works for forward references because the
      // first pass has made them all, and instances already carry the names given to them.
      target = FindPath(key);
      if (!target) {
        Fault(at.Key("path"), Format("dangling reference: no object at path '{0}'", key));
        return false;
      }
    } else if (f == "template") {
      auto r = db_.FindTemplate(key, faults_);
      if (LookupFailed(r, at.Key("template"), "template", key)) return false;
      target = r.object;
    } else if (f == "asset") {
      auto r = db_.FindAsset(key, faults_);
      if (LookupFailed(r, at.Key("asset"), "data asset", key)) return false;
      target = r.object;
    } else if (f == "text") {
      auto r = db_.FindNamedAsset(TypeOf<TextAsset>(), key, faults_);
      if (LookupFailed(r, at.Key("text"), "text resource", key)) return false;
      target = r.object;
    } else {
      // A field for some asset type searches just that type. For a wider field, such as one of
      // type Object, the search covers Asset, and the type test at the end still applies.
      const TypeInfo& kind = want.IsA(TypeOf<Asset>()) ? want : TypeOf<Asset>();
      auto r = db_.FindNamedAsset(kind, key, faults_);
      if (LookupFailed(r, at.Key("name"), TypeName(kind), key)) return false;
      target = r.object;
    }

    if (auto* go = dynamic_cast<GameObject*>(target)) {
      // The component type to look for on the object: the one written in "component", or else the
      // field's own type if that is a component. A field of a component type can thus be given by
      // "path" alone. If this stays null, the object itself is the target.
      const TypeInfo* ctype = nullptr;
      if (comp != v.end()) {
        if (!comp->is_string() || !(ctype = TypeRegistry::Find(comp->get_ref<const std::string&>())) ||
            ctype->kind != TypeKind::Component) {
          Fault(at.Key("component"), "expected the name of a component type");
          return false;
        }
      } else if (want.kind == TypeKind::Component) {
        ctype = &want;
      }
      if (ctype) {
        size_t n = 0;
        if (index != v.end()) {
          if (!index->is_number_unsigned()) {
            Fault(at.Key("index"), "expected a whole number");
            return false;
          }
          n = index->get<size_t>();
        }
        Component* found = nullptr;
        // Counts down as FindOverride does: "index": 1 passes over the first component of the type
        // and takes the second.
        for (Component* c : go->components())
          if (c->type().IsA(*ctype) && n-- == 0) {
            found = c;
            break;
          }
        if (!found) {
          Fault(at, Format("dangling reference: '{0}' has no component {1}", key, TypeName(*ctype)));
          return false;
        }
        target = found;
      } else if (index != v.end()) {
        Fault(at.Key("index"), "\"index\" goes with \"component\"");
        return false;
      }
    }
    // The last gate for all the forms. It catches, for instance, a "component" that exists on the
    // object but is not of the field's type.
    if (!target->type().IsA(want)) {
      Fault(at, Format("wrong reference type: expected {0}, '{1}' is {2}", TypeName(want), key,
                       TypeName(target->type())));
      return false;
    }
    out = target;
    return true;
  }

  void ReadEvent(const FieldType& t, void* p, const Json& v, const JPath& at) {
    if (v.is_null()) return;
    if (!v.is_array()) {
      Fault(at, "expected an array of calls [{\"target\": ..., \"call\": ...}]");
      return;
    }
    // A faulty call is skipped and the next ones are still read, so one event can report several
    // faults.
    for (size_t i = 0; i < v.size(); ++i) {
      const Json& c = v[i];
      JPath cat = at.At(i);
      if (!c.is_object() || !c.contains("target"sv) || !c.contains("call"sv)) {
        Fault(cat, "expected a call {\"target\": ..., \"call\": ...}");
        continue;
      }
      bool bad = false;
      for (auto it = c.begin(); it != c.end(); ++it)
        if (KeyOf(it) != "target" && KeyOf(it) != "call") {
          Fault(cat.Key(it.key()), Format("unknown key '{0}'", it.key()));
          bad = true;
        }
      Object* target = nullptr;
      // ReadRef stands first so that it runs even when an unknown key was found, and its faults
      // are reported too.
      if (!ReadRef(c["target"], TypeOf<Object>(), cat.Key("target"), target) || bad) continue;
      // ReadRef accepts null, which suits a field but not a call.
      if (!target) {
        Fault(cat.Key("target"), "a call needs a target");
        continue;
      }
      if (!c["call"].is_string()) {
        Fault(cat.Key("call"), "expected the name of an operation");
        continue;
      }
      const std::string& name = c["call"].get_ref<const std::string&>();
      const MethodInfo* op = FindOperation(target->type(), name, t.eventHasArg, t.eventArg);
      if (!op) {
        if (HasMethodNamed(target->type(), name))
          Fault(cat.Key("call"),
                Format("operation '{0}' of {1} does not fit an event {2}", name, TypeName(target->type()),
                       t.eventHasArg ? std::string("of ") + FieldKindName(t.eventArg)
                                     : std::string("without payload")));
        else
          Fault(cat.Key("call"), Format("unknown operation '{0}' of {1}", name, TypeName(target->type())));
        continue;
      }
      if (!t.addPersistent(p, target, op))
        Fault(cat.Key("call"),
              Format("operation '{0}' of {1} cannot be wired", name, TypeName(target->type())));
    }
  }

  World& world_;
  AssetDatabase& db_;
  // Belongs to whoever made the ContentReader and is also passed to the AssetDatabase, so it can
  // hold faults of several files.
  ContentFaults& faults_;
  std::string file_;
  Build build_;
  size_t ownFaults_ = 0;
  size_t objectCount_ = 0;
  bool tooMany_ = false;
  // Plain pointers without ownership: the objects live in the world until DestroyAll, or stay
  // there when the file was read without faults.
  std::vector<GameObject*> roots_;
  // Filled by MakeComponent and ApplyOverride, thinned by Remove, and read once all the objects
  // exist.
  std::vector<Pending> pending_;
  std::vector<std::string> pendingPointers_;
};

}  // namespace

ContentReader::ContentReader(World& world, ContentFaults& faults)
    : world_(world), db_(world.System<AssetDatabase>()), faults_(faults) {}

namespace {
// Empties containers from the leaves up: nlohmann frees a document by moving
// every value through a stack of its own first, a sixth of a scene's read.
// Content documents are at most kMaxDepth deep.
void Release(Json& j) {
  // Empties the inner containers first, so that clearing an outer one meets only scalars, strings
  // and empty containers, and the library has nothing left to flatten.
  if (j.is_object()) {
    auto& members = j.get_ref<Json::object_t&>();
    for (auto& m : members)
      if (m.second.is_structured()) Release(m.second);
    members.clear();
  } else if (j.is_array()) {
    auto& items = j.get_ref<Json::array_t&>();
    for (Json& v : items)
      if (v.is_structured()) Release(v);
    items.clear();
  }
}

// A parsed file, freed as Release does.
struct Document {
  Json json;
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  // Runs before the json member's own destructor, which then finds an empty container or a scalar.
  ~Document() { Release(json); }
};
}  // namespace

// Completes the type that ParsedScene holds by std::unique_ptr. The defaulted members below have
// to stay after it, because destroying or reassigning that pointer needs the complete type.
struct ParsedScene::Doc : Document {};
ParsedScene::ParsedScene() = default;
ParsedScene::~ParsedScene() = default;
ParsedScene::ParsedScene(ParsedScene&&) noexcept = default;
ParsedScene& ParsedScene::operator=(ParsedScene&&) noexcept = default;

namespace {
bool BuildScene(World& world, FileReader& r, const Json& doc, const std::string& name) {
  // On false nothing is left in the world, as ReadObjects has destroyed what it made, and no
  // object has been woken.
  if (!r.ReadObjects(doc, "scene", name)) return false;
  std::vector<Ref<GameObject>> roots(r.roots().begin(), r.roots().end());
  // Waking one root may destroy another: hold them by Ref.
  for (auto& g : roots)
    if (g) world.FinishConstruction(g.get());
  return true;
}
}  // namespace

// The document goes before the reader: freeing the reader's many small
// blocks first makes the allocator merge them all when the document's large
// ones go, a quarter of a big file's read.
bool ContentReader::ReadScene(const std::string& file, std::string_view text, const std::string& name) {
  FileReader r(world_, db_, faults_, file, Build::Scene);
  Document doc;
  return r.Parse(text, doc.json) && BuildScene(world_, r, doc.json, name);
}

bool ContentReader::StageScene(const std::string& file, std::string_view text, const std::string& name,
                               std::vector<GameObject*>& roots) {
  // Goes as far as ReadScene but leaves out FinishConstruction, so the caller receives roots that
  // are still under construction. On a fault `roots` is not touched.
  FileReader r(world_, db_, faults_, file, Build::Scene);
  Document doc;
  if (!r.Parse(text, doc.json) || !r.ReadObjects(doc.json, "scene", name)) return false;
  roots = r.roots();
  return true;
}

bool ContentReader::ReadScene(ParsedScene parsed) {
  FileReader r(world_, db_, faults_, parsed.file_, Build::Scene);
  // Moved out of the parameter into a local declared after the reader, so that the document is
  // freed first here as well. An empty ParsedScene has no document and gives false without adding
  // a fault.
  std::unique_ptr<ParsedScene::Doc> doc = std::move(parsed.doc_);
  return doc && BuildScene(world_, r, doc->json, parsed.name_);
}

bool ContentReader::CheckScene(const std::string& file, std::string_view text, const std::string& name,
                               ParsedScene* keep) {
  // Performs the full read, references included, on template objects and then destroys them, so no
  // scene object is woken. `keep` is filled only on success and lets ReadScene build the scene
  // later without parsing again.
  FileReader r(world_, db_, faults_, file, Build::Check);
  auto doc = std::make_unique<ParsedScene::Doc>();
  if (!r.Parse(text, doc->json) || !r.ReadObjects(doc->json, "scene", name)) return false;
  r.DestroyAll();
  if (keep) {
    keep->file_ = file;
    keep->name_ = name;
    keep->doc_ = std::move(doc);
  }
  return true;
}

GameObject* ContentReader::ReadTemplate(const std::string& file, std::string_view text,
                                        const std::string& name) {
  FileReader r(world_, db_, faults_, file, Build::Template);
  Document doc;
  if (!r.Parse(text, doc.json) || !r.ReadObjects(doc.json, "template", name)) return nullptr;
  // front() is there whenever ReadObjects succeeds: a template must list exactly one object, and
  // MakeObject either adds a root or records a fault.
  return r.roots().front();
}

std::unique_ptr<Asset> ContentReader::ReadAsset(const std::string& file, std::string_view text) {
  FileReader r(world_, db_, faults_, file, Build::Asset);
  Document doc;
  if (!r.Parse(text, doc.json)) return nullptr;
  return r.ReadAssetDoc(doc.json);
}

ContentReader::FileRead ContentReader::ReadFileIfAny(const std::string& path, std::string& out,
                                                     std::string& error) {
  // Missing covers a path with nothing there and one that is not a regular file; other failures
  // give Failed. Either way `error` is set, and `out` holds the content only after Done.
  RegularFile file(path);
  auto why = [&file] { return "cannot read the file: " + std::generic_category().message(file.reason()); };
  switch (file.state()) {
    case RegularFile::State::Open:
      break;
    case RegularFile::State::Absent:
    case RegularFile::State::NotRegular:
      error = why();
      return FileRead::Missing;
    case RegularFile::State::CannotOpen:
      error = "cannot read the file";
      return FileRead::Failed;
    case RegularFile::State::CannotStat:
      error = why();
      return FileRead::Failed;
  }
  // Tested before the buffer is allocated. Parse repeats the limit for text that did not come
  // through here.
  if (file.size() > kMaxFileBytes) {
    error = "file larger than 16 MiB";
    return FileRead::Failed;
  }
  out.assign(static_cast<size_t>(file.size()), '\0');
  // Reads at most the size found on opening: a file that has grown since is cut there, and one
  // that has shrunk is handled by the resize below.
  const long long got = file.ReadAt(out.data(), out.size(), 0);
  if (got < 0) {
    error = why();
    return FileRead::Failed;
  }
  out.resize(static_cast<size_t>(got));  // shorter than it was a moment ago
  return FileRead::Done;
}

bool ContentReader::ReadFile(const std::string& path, std::string& out, std::string& error) {
  return ReadFileIfAny(path, out, error) == FileRead::Done;
}

}  // namespace engine
