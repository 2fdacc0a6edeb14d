#pragma once
// The root of everything a Ref<T> can name: scene objects, components and
// data assets. An object carries its registered type and a creation serial
// (the stable order used wherever the engine lists objects).
#include <cstdint>
#include <string>

namespace engine {

struct TypeInfo;
class Object;

/// Shared liveness cell between an object and the Refs that name it.
struct Anchor {
  Object* target = nullptr;
  uint32_t refs = 0;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const TypeInfo& type() const { return *type_; }
  /// Creation order, unique within the program run.
  uint64_t serial() const { return serial_; }

  /// The object's name; a component answers with its scene object's name.
  virtual const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  Anchor* AnchorForRef();
  /// Engine internal: set by the type's factory.
  void SetType(const TypeInfo* t) { type_ = t; }

 protected:
  std::string name_;

 private:
  const TypeInfo* type_;
  uint64_t serial_;
  Anchor* anchor_ = nullptr;
};

}  // namespace engine
