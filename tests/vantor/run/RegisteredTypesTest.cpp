#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeInfo.h"

using namespace engine;

// Adding a component casts what the type's factory made by the kind and
// behaviour flag of its registered type, not by dynamic_cast: over every type
// of the engine and the game, those must say what the objects are.
TEST(RegisteredTypes, KindAndBehaviourFlagSayWhatTheObjectsAre) {
  size_t components = 0, behaviours = 0;
  for (const TypeInfo* t : TypeRegistry::All()) {
    if (!t->factory) continue;
    SCOPED_TRACE(t->name);
    std::unique_ptr<Object> o(t->factory());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(&o->type(), t);
    auto* c = dynamic_cast<Component*>(o.get());
    EXPECT_EQ(c != nullptr, t->kind == TypeKind::Component);
    EXPECT_EQ(c != nullptr && dynamic_cast<Behaviour*>(c) != nullptr,
              t->kind == TypeKind::Component && t->isBehaviour);
    if (c) {
      EXPECT_EQ(static_cast<Component*>(o.get()), c) << "a component must start at its object";
      ++components;
      behaviours += t->isBehaviour;
    }
  }
  EXPECT_GT(behaviours, 100u) << "the game's behaviours are registered in this program";
  EXPECT_GT(components, behaviours);
}
