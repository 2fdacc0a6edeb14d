#pragma once
#include <string>

namespace Vantor::Game::Behavior {

/// A node's cell in the tree editor's grid.
class Location {
 public:
  Location() = default;
  Location(int row, int coll) : row(row), coll(coll) {}
  Location(const Location&) = default;
  Location& operator=(const Location&) = default;
  bool operator==(const Location&) const = default;

  /// "L [row,coll]"
  std::string ToString() const;

  int row = 0;
  int coll = 0;
};

}  // namespace Vantor::Game::Behavior
