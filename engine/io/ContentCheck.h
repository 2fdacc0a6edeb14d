#pragma once
// Reads every content file below a folder the way the game would (scenes
// only checked, nothing woken) and gathers every fault. `vantor
// check-content` and the tests use it.
#include <string>

#include "engine/io/ContentFault.h"

namespace engine {

class ContentCheck {
 public:
  struct Result {
    ContentFaults faults;
    size_t files = 0;  ///< content files read
  };
  /// Scenes, templates, data assets, text resources and the files of every
  /// registered named-asset kind (sounds, ...) below `dir`; other files are
  /// left alone.
  static Result Run(const std::string& dir);
};

}  // namespace engine
