#pragma once
// An immediate-mode drawing surface for tools (the behaviour-tree editor):
// framed windows, buttons, boxes, images, tooltips, curves and popup menus,
// in pixels from the top-left of the tool's canvas, redrawn every pass.
// The window front end implements it on Dear ImGui; tests script their own.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 position() const { return {x, y}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  GuiRect Moved(const Vec2& by) const { return {x + by.x, y + by.y, width, height}; }
  bool operator==(const GuiRect&) const = default;
};

/// A texture handle of the GUI; 0 is none.
using GuiTexture = unsigned;

class ImmediateGui {
 public:
  virtual ~ImmediateGui() = default;

  /// A node window's frame and background at `alpha`.
  virtual void Frame(const GuiRect& r, float alpha) = 0;
  /// A button showing `image` (or `label` without one); true in the pass it
  /// was clicked. `id` tells buttons apart across passes.
  virtual bool Button(const std::string& id, const GuiRect& r, GuiTexture image, const std::string& label,
                      float alpha) = 0;
  /// A box with centred text.
  virtual void Box(const GuiRect& r, const std::string& text, float alpha) = 0;
  virtual void Image(const GuiRect& r, GuiTexture image, float alpha) = 0;
  /// Shows `text` while the pointer is over `r`.
  virtual void Tooltip(const GuiRect& r, const std::string& text) = 0;
  /// Width of `text` as Box draws it.
  virtual float TextWidth(const std::string& text) = 0;
  /// A cubic curve leaving `from` downwards and entering `to` from above.
  virtual void Bezier(const Vec2& from, const Vec2& to, const Color& color, float thickness) = 0;
  /// True in the pass in which the key went down.
  virtual bool KeyDown(KeyCode key) = 0;
  /// The texture of that resource name (0 when there is none).
  virtual GuiTexture Texture(const std::string& name) = 0;

  /// What a popup menu gave in this pass.
  struct MenuAnswer {
    enum class Kind { Open, Picked, Closed } kind = Kind::Open;
    int index = -1;  ///< the picked entry
  };
  /// A popup list that opens at the pointer the first time it is asked for
  /// with this id; `numbers` (label, value) pairs are edited in it in place.
  virtual MenuAnswer Menu(const std::string& id, const std::vector<std::string>& entries,
                          std::vector<std::pair<std::string, float*>> numbers = {}) = 0;
};

}  // namespace engine
