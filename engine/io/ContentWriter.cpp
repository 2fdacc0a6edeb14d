/*
 * Turns live objects into JSON text by walking the field tables of their types, so a new component
 * type needs no code here. The public Write functions each make a Writer; the scene and template
 * ones first index object paths, because a reference may point at an object that is written later.
 * Object then either writes an object in full, through State and Parts, or hands it to Instance,
 * which writes only what differs from its template. Component and asset fields end up in Value,
 * which recurses through lists and records and sends references to Reference. What cannot be named
 * becomes null plus an entry in the fault list, and writing goes on.
 */
#include "engine/io/ContentWriter.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/io/AssetDatabase.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back to the same float ("0.1", not
// "0.10000000149011612").
double Short(float f) {
  // The test also catches -0.0f, since it compares equal to zero.
  if (f == 0) return 0.0;  // no "-0.0"
  return std::strtod(FloatToText(f).c_str(), nullptr);
}

// Reads n floats in a row from f. Callers pass the address of x, so this relies on the vector
// types holding their components next to each other in order.
Json Floats(const float* f, size_t n) {
  Json a = Json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(Short(f[i]));
  return a;
}

// Euler degrees rounded to 1/10000 degree: a rotation read and written again
// gives the same text.
Json Euler(const Quat& q) {
  Vec3 e = Math::EulerAngles(q);
  Json a = Json::array();
  for (int i = 0; i < 3; ++i) {
    // Rounding can reach a full turn: 359.99997 becomes 360.0, which is then written as 0. A tiny
    // negative such as -0.00001 rounds to -0.0, and the test on d turns that into plain 0.
    double d = std::round(static_cast<double>(e[i]) * 1e4) / 1e4;
    if (d >= 360.0) d -= 360.0;
    a.push_back(d == 0 ? 0.0 : d);
  }
  return a;
}

class Writer {
 public:
  Writer(const AssetDatabase* db, std::string file, ContentFaults* faults)
      : db_(db), file_(std::move(file)), faults_(faults) {}

  // Paths start with the root's own name, as in "Robot/Arm/Hand". All roots have to be indexed
  // before the first Object call, or a reference to a later root would be reported as outside the
  // written objects.
  void Index(const GameObject& go, const std::string& path) {
    paths_[&go] = path;
    for (Transform* c : go.transform()->children())
      Index(*c->gameObject(), path + "/" + c->gameObject()->name());
  }

  Json Object(const GameObject& go, const std::string& pointer) {
    // Parts calls back into Object for children, so an instance nested inside plain objects is
    // found here too.
    if (!expand_ && db_)
      if (const InstanceRecord* rec = db_->InstanceOf(&go)) return Instance(go, *rec, pointer);
    Json j;
    j["name"] = go.name();
    State(go, nullptr, j);
    Parts(go, nullptr, pointer, j);
    return j;
  }

  bool expand_ = false;

  // Works for components, assets and records alike: owner is the address from which each field
  // finds its own place. The pointer grows by the field name, so a fault deep inside a record or
  // list still tells where it arose.
  Json Fields(const TypeInfo& type, void* owner, const std::string& pointer) {
    Json j = Json::object();
    for (const FieldInfo* f : type.AllFields())
      j[f->name] = Value(*f->type, f->address(owner), pointer + "/" + f->name);
    return j;
  }

 private:
  // Without a list the message is dropped but the caller still writes null. Instance uses this for
  // its two comparing writers.
  void Fault(const std::string& pointer, std::string message) {
    if (faults_) faults_->push_back({file_, pointer, std::move(message)});
  }

  // Tag, layer, active flag and transform; with `like`, only what differs
  // from it (an instance against its template).
  static void State(const GameObject& go, const GameObject* like, Json& j) {
    // Without `like`, the defaults "Untagged", layer 0 and active are left out; with it, even a
    // default value is written if the template has another.
    if (like ? go.tag() != like->tag() : go.tag() != "Untagged") j["tag"] = go.tag();
    if (like ? go.layer() != like->layer() : go.layer() != 0) j["layer"] = go.layer();
    if (like ? go.activeSelf() != like->activeSelf() : !go.activeSelf()) j["active"] = go.activeSelf();
    const Transform& t = *go.transform();
    Json tj = Json::object();
    // Compares the JSON values rather than the raw floats, so rotations that differ by less than
    // the rounding count as equal. Without `like`, all three keys are written.
    auto put = [&](const char* key, Json value, Json was) {
      if (!like || value != was) tj[key] = std::move(value);
    };
    const Transform* lt = like ? like->transform() : nullptr;
    put("position", Floats(&t.localPosition().x, 3), lt ? Floats(&lt->localPosition().x, 3) : Json());
    put("rotation", Euler(t.localRotation()), lt ? Euler(lt->localRotation()) : Json());
    put("scale", Floats(&t.localScale().x, 3), lt ? Floats(&lt->localScale().x, 3) : Json());
    if (!tj.empty()) j["transform"] = std::move(tj);
  }

  // Components and children in full; with `made`, only those that are not
  // copies of the template (what an instance adds).
  void Parts(const GameObject& go, const std::unordered_map<const engine::Object*, const engine::Object*>* made,
             const std::string& pointer, Json& j) {
    Json comps = Json::array();
    for (Component* c : go.components()) {
      // The transform is skipped because State has already written it.
      if (c == go.transform() || (made && made->count(c))) continue;
      Json cj;
      cj["type"] = c->type().name;
      if (auto* b = dynamic_cast<const Behaviour*>(c); b && !b->enabled()) cj["enabled"] = false;
      // The index is the place in the written array, not in go.components(): skipped components
      // don't count, so the pointer matches the output.
      cj["fields"] = Fields(c->type(), Addr(c), pointer + "/components/" + std::to_string(comps.size()) + "/fields");
      comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    Json kids = Json::array();
    for (Transform* c : go.transform()->children()) {
      if (made && made->count(c->gameObject())) continue;
      kids.push_back(Object(*c->gameObject(), pointer + "/children/" + std::to_string(kids.size())));
    }
    if (!kids.empty()) j["children"] = std::move(kids);
  }

  // The field accessors take a plain void*, so const is cast away although writing only reads.
  // Going through engine::Object* gives the same base address whatever the component's type;
  // WriteAsset does the same for assets.
  static void* Addr(const engine::Object* o) { return static_cast<void*>(const_cast<engine::Object*>(o)); }

  // --- instances ------------------------------------------------------------------

  // {"instance", "name", what differs of the root, "overrides", additions}:
  // the copy is compared with its template field by field, references inside
  // either tree standing for the template's object they are (a copy of).
  Json Instance(const GameObject& go, const InstanceRecord& rec, const std::string& pointer) {
    // copyOf leads from a template object to its copy, sourceOf back again. Pairs with a destroyed
    // end are left out, so a missing entry in copyOf later reads as "removed from the instance".
    std::unordered_map<const engine::Object*, const engine::Object*> copyOf, sourceOf;
    for (auto& [from, to] : rec.copies)
      if (from.object() && to.object()) {
        copyOf[from.object()] = to.object();
        sourceOf[to.object()] = from.object();
      }
    const GameObject* tmpl = nullptr;
    if (auto it = sourceOf.find(&go); it != sourceOf.end()) tmpl = dynamic_cast<const GameObject*>(it->second);
    if (!tmpl) {  // the template went away: nothing to compare with
      // Expansion must be on in this copy of the writer, or Object would find the same record and
      // call Instance again without end. It also writes nested instances in full. The indexed
      // paths are copied along, so references still resolve.
      Writer full(*this);
      full.expand_ = true;
      return full.Object(go, pointer);
    }
    // Both maps give an object the serial of its template object. If a template field points at an
    // arm with serial 12 and the copy's field points at the copied arm, both compare as "inside"
    // 12 and no override arises. In this loop `from` is the copy and `to` the template object.
    std::unordered_map<const engine::Object*, uint64_t> inTemplate, inCopy;
    for (auto& [from, to] : sourceOf) {
      inTemplate[to] = to->serial();
      inCopy[from] = to->serial();
    }
    // These two only produce values to compare and get no fault list; a field that differs is
    // rendered again by this writer, which reports its faults once. They point at the local maps
    // above.
    Writer before(db_, file_, nullptr), after(db_, file_, nullptr);
    before.inside_ = &inTemplate;
    after.inside_ = &inCopy;

    Json j;
    j["instance"] = rec.templateName;
    j["name"] = go.name();
    State(go, tmpl, j);
    Json overrides = Json::array();
    const std::string opointer = pointer + "/overrides/";
    // Override paths are relative to the template root and leave its name out, as in "Arm/Hand".
    // An entry for the root has no path at all.
    auto entry = [&](const std::string& path) {
      Json e = Json::object();
      if (!path.empty()) e["path"] = path;
      return e;
    };
    // Walks the template's tree, not the copy's, so paths use the template's names even where the
    // copy was renamed.
    std::function<void(const GameObject&, const std::string&)> walk = [&](const GameObject& src,
                                                                          const std::string& path) {
      auto it = copyOf.find(&src);
      const auto* copy = it == copyOf.end() ? nullptr : dynamic_cast<const GameObject*>(it->second);
      // A copy that was moved out from under the instance counts as removed, just like a destroyed
      // one. Returning here lets one entry stand for the whole subtree.
      if (!copy || !copy->transform()->IsChildOf(go.transform())) {
        Json e = entry(path);
        e["remove"] = true;
        overrides.push_back(std::move(e));
        return;
      }
      // The root's own state and additions go straight into j, outside the overrides.
      if (&src != tmpl) {
        Json e = entry(path);
        State(*copy, &src, e);
        Parts(*copy, &sourceOf, opointer + std::to_string(overrides.size()), e);
        // An entry that holds nothing but its path changes nothing and is dropped.
        if (e.size() > (path.empty() ? 0u : 1u)) overrides.push_back(std::move(e));
      }
      auto srcComps = src.components();
      for (size_t ci = 0; ci < srcComps.size(); ++ci) {
        const Component* sc = srcComps[ci];
        if (sc == src.transform()) continue;
        Json e = entry(path);
        e["component"] = sc->type().name;
        // Tells apart components that match the same type, counting earlier ones of derived types
        // too. Of two colliders of one type the first gets no index and the second gets 1. The
        // count runs over the template's components, so removing one from the copy doesn't shift
        // the others.
        size_t index = 0;
        for (size_t k = 0; k < ci; ++k)
          if (srcComps[k]->type().IsA(sc->type())) ++index;
        if (index > 0) e["index"] = index;
        auto cc = copyOf.find(sc);
        if (cc == copyOf.end()) {
          e["remove"] = true;
          overrides.push_back(std::move(e));
          continue;
        }
        const auto* comp = static_cast<const Component*>(cc->second);
        auto* sb = dynamic_cast<const Behaviour*>(sc);
        auto* cb = dynamic_cast<const Behaviour*>(comp);
        if (sb && cb && sb->enabled() != cb->enabled()) e["enabled"] = cb->enabled();
        Json fields = Json::object();
        // The size is the place this entry will take if it is pushed, so nothing may be added to
        // overrides before then.
        const std::string fpointer = opointer + std::to_string(overrides.size()) + "/fields/";
        for (const FieldInfo* f : sc->type().AllFields()) {
          Json was = before.Value(*f->type, f->address(Addr(sc)), "");
          Json now = after.Value(*f->type, f->address(Addr(comp)), "");
          // A changed field is written whole: if one item of a list differs, the entire list goes
          // into the override.
          if (was != now) fields[f->name] = Value(*f->type, f->address(Addr(comp)), fpointer + f->name);
        }
        if (!fields.empty()) e["fields"] = std::move(fields);
        if (e.contains("fields") || e.contains("enabled")) overrides.push_back(std::move(e));
      }
      for (Transform* c : src.transform()->children())
        walk(*c->gameObject(), (path.empty() ? "" : path + "/") + c->gameObject()->name());
    };
    walk(*tmpl, "");
    if (!overrides.empty()) j["overrides"] = std::move(overrides);
    Parts(go, &sourceOf, pointer, j);
    return j;
  }

  Json Value(const FieldType& t, void* p, const std::string& pointer) {
    switch (t.kind) {
      case FieldKind::Bool:
        return *static_cast<bool*>(p);
      case FieldKind::Int:
        return *static_cast<int*>(p);
      case FieldKind::Float:
        return Short(*static_cast<float*>(p));
      case FieldKind::String:
        return *static_cast<std::string*>(p);
      case FieldKind::Vec2:
        return Floats(&static_cast<Vec2*>(p)->x, 2);
      case FieldKind::Vec3:
        return Floats(&static_cast<Vec3*>(p)->x, 3);
      case FieldKind::Vec4:
        return Floats(&static_cast<Vec4*>(p)->x, 4);
      case FieldKind::Color: {
        const Color& c = *static_cast<Color*>(p);
        float f[4] = {c.r, c.g, c.b, c.a};
        return Floats(f, 4);
      }
      case FieldKind::Quat:
        return Euler(*static_cast<Quat*>(p));
      case FieldKind::Enum: {
        int v = t.getEnum(p);
        std::string_view n = t.enumTable ? t.enumTable->NameOf(v) : std::string_view();
        if (n.empty()) {
          Fault(pointer, Format("value {0} has no name", v));
          return nullptr;
        }
        return std::string(n);
      }
      case FieldKind::List: {
        Json a = Json::array();
        size_t n = t.size(p);
        for (size_t i = 0; i < n; ++i)
          a.push_back(Value(*t.elem, t.at(p, i), pointer + "/" + std::to_string(i)));
        return a;
      }
      case FieldKind::Record:
        return Fields(*t.record, p, pointer);
      case FieldKind::Ref:
        return Reference(t.getRef(p), pointer);
      case FieldKind::Event: {
        Json a = Json::array();
        // An event type without an accessor for persistent calls is written as an empty list.
        if (!t.persistent) return a;
        size_t i = 0;
        for (const PersistentCall& c : t.persistent(p)) {
          std::string at = pointer + "/" + std::to_string(i++);
          a.push_back(
              {{"target", Reference(c.target.object(), at + "/target")}, {"call", c.op ? c.op->name : ""}});
        }
        return a;
      }
    }
    return nullptr;
  }

  Json Reference(engine::Object* o, const std::string& pointer) {
    if (!o) return nullptr;
    if (inside_) {  // comparing an instance with its template
      // The results in this branch serve only for comparison and never reach the output. An object
      // with neither a place in the tree nor a key is told apart by its serial, so two fields that
      // point at the same outside object still match.
      if (auto it = inside_->find(o); it != inside_->end()) return {{"inside", it->second}};
      auto key = db_ ? db_->KeyOf(o) : std::nullopt;
      if (!key) return {{"object", o->serial()}};
    }
    const GameObject* go = dynamic_cast<const GameObject*>(o);
    const Component* comp = dynamic_cast<const Component*>(o);
    if (comp) go = comp->gameObject();
    Json j;
    if (go) {
      // The path is tried first, so an object in the written trees is named by path even if it
      // also has a template key.
      if (auto it = paths_.find(go); it != paths_.end()) {
        j["path"] = it->second;
      } else if (auto key = db_ ? db_->KeyOf(go) : std::nullopt;
                 key && key->form == ContentKey::Form::Template) {
        j["template"] = key->key;
      } else {
        Fault(pointer, Format("reference to '{0}', which is outside the written objects", go->name()));
        return nullptr;
      }
      // A reference to a transform gets no component entry and looks the same as one to its game
      // object.
      if (comp && comp != go->transform()) {
        j["component"] = comp->type().name;
        // Counts as the overrides in Instance do, so both forms number a component alike.
        size_t index = 0;
        for (Component* c : go->components()) {
          if (c == comp) break;
          if (c->type().IsA(comp->type())) ++index;
        }
        if (index > 0) j["index"] = index;
      }
      return j;
    }
    auto key = db_ ? db_->KeyOf(o) : std::nullopt;
    if (!key) {
      Fault(pointer, Format("reference to a {0} that no content file names", o->type().name));
      return nullptr;
    }
    if (key->form == ContentKey::Form::Asset)
      j["asset"] = key->key;
    else if (o->type().IsA(TypeOf<TextAsset>()))
      j["text"] = key->key;
    else
      j["name"] = key->key;
    return j;
  }

  const AssetDatabase* db_;
  std::string file_;
  ContentFaults* faults_;
  std::unordered_map<const GameObject*, std::string> paths_;
  /// While comparing: the objects of the compared tree, by what they stand for.
  const std::unordered_map<const engine::Object*, uint64_t>* inside_ = nullptr;
};

}  // namespace

std::string ContentWriter::WriteScene(const std::string& name, const std::vector<GameObject*>& roots,
                                      ContentFaults* faults) const {
  Writer w(db_, name, faults);
  w.expand_ = expand_;
  for (GameObject* r : roots) w.Index(*r, r->name());
  Json doc;
  doc["scene"] = name;
  doc["objects"] = Json::array();
  for (size_t i = 0; i < roots.size(); ++i)
    doc["objects"].push_back(w.Object(*roots[i], "/objects/" + std::to_string(i)));
  // The JSON library throws here if a string is not valid UTF-8; such text is not turned into a
  // fault.
  return doc.dump(2);
}

std::string ContentWriter::WriteTemplate(const std::string& name, const GameObject& root,
                                         ContentFaults* faults) const {
  Writer w(db_, name, faults);
  w.expand_ = expand_;
  w.Index(root, root.name());
  Json doc;
  doc["template"] = name;
  // The array holds exactly one object, hence the fixed pointer.
  doc["objects"] = Json::array({w.Object(root, "/objects/0")});
  return doc.dump(2);
}

std::string ContentWriter::WriteAsset(const Asset& asset, ContentFaults* faults) const {
  // No paths are indexed for an asset, so its references to game objects can only be written
  // through a template key; others are reported.
  Writer w(db_, asset.assetPath(), faults);
  Json doc;
  doc["type"] = asset.type().name;
  doc["fields"] = w.Fields(
      asset.type(),
      static_cast<void*>(const_cast<engine::Object*>(static_cast<const engine::Object*>(&asset))), "/fields");
  return doc.dump(2);
}

}  // namespace engine
