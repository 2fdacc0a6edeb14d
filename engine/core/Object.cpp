/*
 * Numbers objects in creation order and lets the anchor outlive its object for as long as some Ref
 * still counts on it.
 */
#include "engine/core/Object.h"

#include "engine/core/TypeInfo.h"

namespace engine {
namespace {
uint64_t g_nextSerial = 1;
}

Object::Object() : type_(&TypeOf<Object>()), serial_(g_nextSerial++) {}

Object::~Object() {
  if (anchor_) {
    anchor_->target = nullptr;
    if (anchor_->refs == 0) delete anchor_;
  }
}

Anchor* Object::AnchorForRef() {
  if (!anchor_) anchor_ = new Anchor{this, 0};
  return anchor_;
}

}  // namespace engine
