#pragma once
// One fault found in a content file: the file, the JSON pointer of the
// offending value ("/objects/3/components/1/fields/speed") and what is wrong.
#include <string>
#include <vector>

namespace engine {

struct ContentFault {
  std::string file;
  std::string pointer;  ///< JSON pointer; empty for the whole file
  std::string message;

  /// "content/scenes/x.json: /objects/3/fields/speed: expected a number"
  std::string Text() const { return file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message; }
};

using ContentFaults = std::vector<ContentFault>;

}  // namespace engine
