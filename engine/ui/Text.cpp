/*
 * Registers the TextAnchor names and the Text type, with its string, font size and alignment as
 * fields, during static initialisation.
 */
#include "engine/ui/Text.h"

#include "engine/core/Register.h"

namespace engine {

const bool Text::kRegistered = [] {
  // Each number equals the enumerator's position in TextAnchor, so a change of order there has to
  // be repeated here.
  RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                          {"UpperCenter", 1},
                                          {"UpperRight", 2},
                                          {"MiddleLeft", 3},
                                          {"MiddleCenter", 4},
                                          {"MiddleRight", 5},
                                          {"LowerLeft", 6},
                                          {"LowerCenter", 7},
                                          {"LowerRight", 8}});
  Register<Text, Graphic>("Text")
      .Field("text", &Text::text_)
      .Field("fontSize", &Text::fontSize_)
      .Field("alignment", &Text::alignment_);
  return true;
}();

}  // namespace engine
