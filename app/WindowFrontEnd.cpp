/*
 * Loads the window module once and remembers either its table of entries or the reason it is
 * missing. Both public functions read that one result, so they can be called in any order, and a
 * failed load is not tried again.
 */
#include "app/WindowFrontEnd.h"

#if VANTOR_HAS_GFX
#include <dlfcn.h>

#include <filesystem>
#endif

namespace app {

namespace {

struct Opened {
  const WindowFrontEnd* entries = nullptr;
  std::string missing;
};

Opened Open() {
#if VANTOR_HAS_GFX
  namespace fs = std::filesystem;
  std::error_code ec;
  // The link leads to the program's real path, so the module is found whatever the working
  // directory; if it cannot be read, the working directory is used.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path file = (ec ? fs::path(".") : self.parent_path()) / VANTOR_WINDOW_MODULE;
  // Its libraries are bound now, so a broken install fails here, by name.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return {nullptr, "the window front end could not be loaded: " + std::string(dlerror())};
  auto entry = reinterpret_cast<const WindowFrontEnd* (*)()>(dlsym(module, "vantor_window_front_end"));
  if (!entry) return {nullptr, file.string() + " is not the window front end"};
  return {entry(), ""};
#else
  return {nullptr, "no window front end in this build"};
#endif
}

const Opened& Module() {
  static const Opened opened = Open();  // kept open for the program's life
  return opened;
}

}  // namespace

const WindowFrontEnd* OpenWindowFrontEnd() { return Module().entries; }

std::string WindowFrontEndMissing() { return Module().missing; }

}  // namespace app
