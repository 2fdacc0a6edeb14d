#pragma once
// The behaviour-tree editor in the window, over the lower part of the
// screen. In `vantor play` F2 opens it: first a list of the objects that
// run trees (or click one in the view), then the editor on the chosen
// object's running tree. F5 stops or resumes game time, F10 ticks the
// edited tree once while the rest of the game stays still; F2 closes it.
#include <memory>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"

namespace engine {
class ImGuiToolSurface;
class World;
}  // namespace engine
namespace Vantor::Game::Behavior::Window {
class TreeEditor;
}

namespace app {

class TreeEditorPanel {
 public:
  /// `closable`: F2 opens and closes it (play); otherwise it stays open.
  TreeEditorPanel(engine::World& world, std::string contentDir, bool closable);
  ~TreeEditorPanel();

  /// Shows `editor` (edit-tree opens on one tree).
  void Open(std::unique_ptr<Vantor::Game::Behavior::Window::TreeEditor> editor);
  /// One frame of the tool: keys, then the list or the editor.
  void OnFrame(engine::ImGuiToolSurface& surface, float dt);

  bool isOpen() const { return open_; }
  bool isPaused() const { return paused_; }
  void SetPaused(bool paused);
  Vantor::Game::Behavior::Window::TreeEditor* editor() const { return editor_.get(); }

  /// A scripted session (tests, demos), one line per frame:
  ///   wait N (frames) | wait Ns (seconds) | click add|options|remove|delete PATH | insert PATH INDEX |
  ///   pick LABEL | key NAME | quit
  /// PATH is the node's child indices from the root ("0/2"), "-" the root.
  /// Read from the file VANTOR_EDITOR_SCRIPT names.
  void LoadScriptFromEnvironment();

 private:
  void DrawPicker(engine::ImGuiToolSurface& surface);
  void PickInView(const engine::ImGuiToolSurface& surface);
  void RunScript(engine::ImGuiToolSurface& surface, float dt);

  engine::World& world_;
  std::string contentDir_;
  bool closable_;
  bool open_;
  bool paused_ = false;
  float scaleBeforePause_ = 1;
  std::unique_ptr<Vantor::Game::Behavior::Window::TreeEditor> editor_;
  std::vector<std::string> script_;
  size_t scriptLine_ = 0;
  int scriptWait_ = 0;        // frames
  float scriptSeconds_ = 0;  // real time
  engine::KeyCode scriptKeyHeld_{};
};

}  // namespace app
