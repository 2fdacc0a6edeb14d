#pragma once
// The tools' immediate-mode surface (engine/ui/ImmediateGui) drawn with
// Dear ImGui inside one scrollable ImGui window. Textures are PNG files
// under <content>/textures/editor/, loaded on first use.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/ui/ImmediateGui.h"

namespace engine {

class ImGuiToolSurface : public ImmediateGui {
 public:
  explicit ImGuiToolSurface(std::string contentRoot);
  ~ImGuiToolSurface() override;

  /// Opens the tool window (between ImGui::NewFrame and Render) over the
  /// region of the screen given, with a canvas of `canvasSize` to scroll.
  void Begin(const char* title, const GuiRect& region, const Vec2& canvasSize);
  void End();
  /// Keys come from the game's input (the window forwards them there).
  void SetKeySource(std::function<bool(KeyCode)> keyDown) { keyDown_ = std::move(keyDown); }
  /// True while the pointer is over the tool window.
  bool Hovered() const { return hovered_; }
  /// The window's drawable size in pixels, top-left origin.
  static Vec2 DisplaySize();
  /// Scripted runs: the button `id` reports a click the next time it is
  /// drawn, and the next menu picks the entry `label`.
  void QueueClick(const std::string& id) { queuedClicks_.insert(id); }
  void QueuePick(const std::string& label) { queuedPick_ = label; }
  /// Asks the window to close after this frame.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  void Frame(const GuiRect& r, float alpha) override;
  bool Button(const std::string& id, const GuiRect& r, GuiTexture image, const std::string& label,
              float alpha) override;
  void Box(const GuiRect& r, const std::string& text, float alpha) override;
  void Image(const GuiRect& r, GuiTexture image, float alpha) override;
  void Tooltip(const GuiRect& r, const std::string& text) override;
  float TextWidth(const std::string& text) override;
  void Bezier(const Vec2& from, const Vec2& to, const Color& color, float thickness) override;
  bool KeyDown(KeyCode key) override;
  GuiTexture Texture(const std::string& name) override;
  MenuAnswer Menu(const std::string& id, const std::vector<std::string>& entries,
                  std::vector<std::pair<std::string, float*>> numbers) override;

 private:
  std::string contentRoot_;
  std::function<bool(KeyCode)> keyDown_;
  std::map<std::string, GuiTexture> textures_;
  std::set<std::string> openMenus_;
  std::set<std::string> queuedClicks_;
  std::string queuedPick_;
  Vec2 origin_{0, 0};
  bool hovered_ = false;
  bool quitRequested_ = false;
};

}  // namespace engine
