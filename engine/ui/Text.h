/*
 * Declares a UI label that holds its string, font size and alignment; the setters store what they
 * are given without checks.
 */
#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// Runs row by row from the top, three to a row, so UpperLeft is 0 and LowerRight is 8.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// A UI label.
class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int v) { fontSize_ = v; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }

 private:
  static const bool kRegistered;
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace engine
