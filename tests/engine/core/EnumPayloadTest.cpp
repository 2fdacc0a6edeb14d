/*
 * Checks that an enumeration travels through the engine as its integer value: through a Variant
 * and back, and from one Event both to a registered method and to a plain listener.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace {

// The values differ from the positions 0 and 1, so passing an index in place of the value would
// show.
enum class Colour { Red = 3, Blue = 7 };

class ColourReceiver : public engine::Behaviour {
 public:
  std::vector<Colour> got;
  void OnColour(Colour c) { got.push_back(c); }
};
const auto kReg = engine::Register<ColourReceiver, engine::Behaviour>("TestColourReceiver")
                      .Method("OnColour", &ColourReceiver::OnColour);

TEST(EnumPayload, EventsAndWiredOperationsCarryEnumerationsAsTheirValue) {
  EXPECT_EQ(engine::VariantTo<Colour>(engine::ToVariant(Colour::Blue)), Colour::Blue);

  engine::World w;
  auto* r = w.CreateGameObject("r")->AddComponent<ColourReceiver>();
  const engine::MethodInfo* op = engine::TypeOf<ColourReceiver>().FindMethod("OnColour");
  ASSERT_NE(op, nullptr);
  // The enum parameter is filed as Int.
  EXPECT_EQ(op->argKind, engine::FieldKind::Int);

  engine::Event<Colour> evt;
  ASSERT_TRUE(evt.AddPersistent(r, op));
  std::vector<Colour> listened;
  evt.AddListener([&](const Colour& c) { listened.push_back(c); });
  evt.Invoke(Colour::Red);
  EXPECT_EQ(r->got, std::vector<Colour>{Colour::Red});
  EXPECT_EQ(listened, std::vector<Colour>{Colour::Red});
}

}  // namespace
