// `vantor edit-tree FILE [--scene S --object P]`.
// Opens the behaviour-tree editor in a window on one tree file; with a
// scene object its actions bind to that object's components and the add
// menu offers their members. The scene stands still (F5 runs it); F10 ticks
// the tree once. Every edit is written back to FILE at once.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Commands.h"
#include "app/PlayWindowed.h"
#include "app/WindowFrontEnd.h"

namespace {

using EditArgs = app::TreeEditRequest;

int Edit(const EditArgs& a) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(a.file, ec)) {
    std::fprintf(stderr, "edit-tree: cannot read [%s]\n", a.file.c_str());
    return 2;
  }
  if (std::string why = app::NoWindowReason(); !why.empty()) {
    std::fprintf(stderr, "edit-tree: the editor needs a window (%s)\n", why.c_str());
    return 1;
  }
  return app::OpenWindowFrontEnd()->editTree(a);
}

const bool kEditTree = app::AddCommand(
    {"edit-tree", "edit a behaviour tree file in the tree editor (a window)", [](CLI::App& cmd) {
       auto a = std::make_shared<EditArgs>();
       cmd.add_option("FILE", a->file, "the tree's XML file")->required();
       CLI::Option* scene =
           cmd.add_option("--scene", a->scene, "bind the actions to an object of this scene");
       CLI::Option* object =
           cmd.add_option("--object", a->object, "the object's path in the scene (Root/child)");
       scene->needs(object);
       object->needs(scene);
       cmd.add_option("--content", a->content, "the content folder");
       return [a] { return Edit(*a); };
     }});

}  // namespace
