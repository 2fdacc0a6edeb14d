/*
 * Gives tests a readable list of the ways in which two GameObject trees differ. It takes two
 * passes: Pair first matches objects and components by position, then Objects walks both trees and
 * hands each component's fields to Fields and Value, which call each other for nested records and
 * lists. The pairs must be complete before the first field is compared, because a reference may
 * point at an object further on in the tree. Differences are gathered in out_ and the walk goes
 * on, so one call reports more than the first mismatch.
 */
#pragma once
// Compares two object trees through the registry's field tables: names, tags,
// layers, active flags, local poses, components in order and every field of
// every component. A reference into one tree must point at the matching
// object of the other; a reference out of the trees at the same object, or,
// for trees of two worlds, at one of the same type and name.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"

namespace iotest {

using namespace engine;

class TreeCompare {
 public:
  /// Every difference as "path: what"; empty when the trees match.
  static std::vector<std::string> Differences(const GameObject& a, const GameObject& b) {
    TreeCompare c;
    // Judged from the two roots; it selects how SameRef treats references that leave the trees.
    c.twoWorlds_ = a.world() != b.world();
    c.Pair(a, b);
    c.Objects(a, b, a.name());
    return c.out_;
  }

 private:
  // Matches objects and components by position, so references can be
  // compared across the trees.
  void Pair(const GameObject& a, const GameObject& b) {
    pairs_.emplace_back(&a, &b);
    auto ca = a.components(), cb = b.components();
    // Components are paired as well, since a reference may point at one. Types are not checked
    // here, and whatever one side has in excess stays unpaired; Objects reports both.
    for (size_t i = 0; i < ca.size() && i < cb.size(); ++i) pairs_.emplace_back(ca[i], cb[i]);
    auto ka = a.transform()->children(), kb = b.transform()->children();
    for (size_t i = 0; i < ka.size() && i < kb.size(); ++i) Pair(*ka[i]->gameObject(), *kb[i]->gameObject());
  }

  const Object* Counterpart(const Object* a) const {
    for (auto& [x, y] : pairs_)
      if (x == a) return y;
    return nullptr;
  }
  // Lets SameRef reject a pair where the first reference leaves its tree but the second stays
  // inside its own.
  bool InB(const Object* b) const {
    for (auto& [x, y] : pairs_)
      if (y == b) return true;
    return false;
  }

  void Diff(const std::string& at, const std::string& what) { out_.push_back(at + ": " + what); }

  // The path `at` is built from the names in the first tree, for example
  // "Car/Wheel[Type].field/2", so a renamed object still appears under its name in a.
  void Objects(const GameObject& a, const GameObject& b, const std::string& at) {
    if (a.name() != b.name()) Diff(at, "name " + a.name() + " vs " + b.name());
    if (a.tag() != b.tag()) Diff(at, "tag " + a.tag() + " vs " + b.tag());
    if (a.layer() != b.layer()) Diff(at, "layer");
    if (a.activeSelf() != b.activeSelf()) Diff(at, "active");
    const Transform &ta = *a.transform(), &tb = *b.transform();
    if (ta.localPosition() != tb.localPosition()) Diff(at, "position");
    // Compared by angle with a small tolerance, so rounding in a stored or recomputed rotation
    // doesn't count as a difference.
    if (Math::Angle(ta.localRotation(), tb.localRotation()) > 1e-3f) Diff(at, "rotation");
    if (ta.localScale() != tb.localScale()) Diff(at, "scale");
    auto ca = a.components(), cb = b.components();
    if (ca.size() != cb.size()) Diff(at, "component count");
    for (size_t i = 0; i < ca.size() && i < cb.size(); ++i) {
      std::string cat = at + "[" + ca[i]->type().name + "]";
      // Types are compared by address. With different types the field table of one can't be
      // applied to the other's memory, so the fields are skipped.
      if (&ca[i]->type() != &cb[i]->type()) {
        Diff(cat, "type " + ca[i]->type().name + " vs " + cb[i]->type().name);
        continue;
      }
      // Not each component is a Behaviour, in which case the cast gives null. Testing ba is
      // enough, because both have the same type by this point.
      auto* ba = dynamic_cast<const Behaviour*>(ca[i]);
      auto* bb = dynamic_cast<const Behaviour*>(cb[i]);
      if (ba && ba->enabled() != bb->enabled()) Diff(cat, "enabled");
      Fields(ca[i]->type(), Addr(ca[i]), Addr(cb[i]), cat);
    }
    auto ka = a.transform()->children(), kb = b.transform()->children();
    if (ka.size() != kb.size()) Diff(at, "child count");
    for (size_t i = 0; i < ka.size() && i < kb.size(); ++i)
      Objects(*ka[i]->gameObject(), *kb[i]->gameObject(), at + "/" + ka[i]->gameObject()->name());
  }

  // Drops const only because Fields takes plain void pointers; the comparison reads through them.
  static void* Addr(const Object* o) { return static_cast<void*>(const_cast<Object*>(o)); }

  void Fields(const TypeInfo& type, void* a, void* b, const std::string& at) {
    for (const FieldInfo* f : type.AllFields())
      Value(*f->type, f->address(a), f->address(b), at + "." + f->name);
  }

  // Null matches only null. A reference to a paired object must lead to its partner: if a's field
  // points at a's second child, b's must point at b's second child, and pointing at a's child is a
  // difference. What remains are references out of the tree.
  bool SameRef(const Object* a, const Object* b) const {
    if (!a || !b) return a == b;
    if (const Object* mapped = Counterpart(a)) return mapped == b;
    if (twoWorlds_) return &a->type() == &b->type() && a->name() == b->name() && !InB(b);
    return a == b && !InB(b);
  }

  template <class T>
  void Plain(const void* a, const void* b, const std::string& at) {
    // Exact equality, also for floats, so a NaN field differs even from another NaN.
    if (!(*static_cast<const T*>(a) == *static_cast<const T*>(b))) Diff(at, "differs");
  }

  void Value(const FieldType& t, void* a, void* b, const std::string& at) {
    switch (t.kind) {
      case FieldKind::Bool:
        return Plain<bool>(a, b, at);
      case FieldKind::Int:
        return Plain<int>(a, b, at);
      case FieldKind::Float:
        return Plain<float>(a, b, at);
      case FieldKind::String:
        return Plain<std::string>(a, b, at);
      case FieldKind::Vec2:
        return Plain<Vec2>(a, b, at);
      case FieldKind::Vec3:
        return Plain<Vec3>(a, b, at);
      case FieldKind::Vec4:
        return Plain<Vec4>(a, b, at);
      case FieldKind::Color:
        return Plain<Color>(a, b, at);
      case FieldKind::Quat:
        if (Math::Angle(*static_cast<Quat*>(a), *static_cast<Quat*>(b)) > 1e-3f) Diff(at, "differs");
        return;
      case FieldKind::Enum:
        if (t.getEnum(a) != t.getEnum(b)) Diff(at, "differs");
        return;
      case FieldKind::List:
        // Returns before the loop, so no element is asked for beyond the end of the shorter list.
        if (t.size(a) != t.size(b)) return Diff(at, "length differs");
        for (size_t i = 0; i < t.size(a); ++i)
          Value(*t.elem, t.at(a, i), t.at(b, i), at + "/" + std::to_string(i));
        return;
      case FieldKind::Record:
        return Fields(*t.record, a, b, at);
      case FieldKind::Ref:
        if (!SameRef(t.getRef(a), t.getRef(b))) Diff(at, "refers elsewhere");
        return;
      // Calls are matched by index, on op and target. The target goes through SameRef, so a call
      // to an object inside the tree must have moved to the matching one.
      case FieldKind::Event: {
        const auto &ea = t.persistent(a), &eb = t.persistent(b);
        if (ea.size() != eb.size()) return Diff(at, "call count differs");
        for (size_t i = 0; i < ea.size(); ++i)
          if (ea[i].op != eb[i].op || !SameRef(ea[i].target.object(), eb[i].target.object()))
            Diff(at + "/" + std::to_string(i), "call differs");
        return;
      }
    }
  }

  // First the object of a, then its partner in b; Counterpart and InB depend on that order.
  std::vector<std::pair<const Object*, const Object*>> pairs_;
  std::vector<std::string> out_;
  bool twoWorlds_ = false;
};

}  // namespace iotest
